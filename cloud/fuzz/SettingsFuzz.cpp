// libFuzzer entry for the installation's cloud settings file: the input is the file. Settings
// that load have a host, both keys and a port from 1 to 65535.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzBasics.h"
#include "cloud/CloudSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = engine::fuzz::writeInput("settings.json", data, size);
  const std::optional<CloudSettings> settings = CloudSettings::loadFromFile(path);
  if (settings) {
    engine::fuzz::check(!settings->host.empty() && !settings->apiKey.empty() &&
                            !settings->secretKey.empty() && settings->port >= 1 &&
                            settings->port <= 65535,
                        "loaded settings lack a member or a sound port");
  }
  return 0;
}
