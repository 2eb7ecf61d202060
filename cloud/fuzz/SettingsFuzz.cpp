// libFuzzer entry for the installation's cloud settings file: the input is the file. Settings
// that load have a host, both keys and a port from 1 to 65535.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cloud/CloudSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Held on the heap and never destroyed, so the exit hook still finds it.
  static const std::string& path = *[] {
    auto* p = new std::string("/tmp/vumbo-cloud-settings-fuzz-" + std::to_string(::getpid()) +
                              ".json");
    std::atexit([] { std::remove(path.c_str()); });
    return p;
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::optional<CloudSettings> settings = CloudSettings::loadFromFile(path);
  if (settings) {
    const bool sound = !settings->host.empty() && !settings->apiKey.empty() &&
                       !settings->secretKey.empty() && settings->port >= 1 &&
                       settings->port <= 65535;
    if (!sound) {
      std::fprintf(stderr, "fuzz check failed: loaded settings lack a member or a sound port\n");
      std::abort();
    }
  }
  return 0;
}
