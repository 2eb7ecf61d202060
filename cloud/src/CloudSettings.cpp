/*
 * Reads connection settings from a JSON file and keeps one process-wide active copy. loadFromFile
 * only parses and checks, giving either a complete set or nullopt; readers of active() see no
 * change until apply() copies a set over the shared one.
 */
#include "cloud/CloudSettings.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Heap-held and never destroyed: read by request builders until the process ends.
CloudSettings& activeSettings() {
  static auto* settings = new CloudSettings();
  return *settings;
}

// On failure out keeps its former value.
bool readString(const cJSON* root, const char* key, std::string& out) {
  const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, key);
  if (!cJSON_IsString(item)) return false;
  out = item->valuestring;
  return true;
}

}  // namespace

std::optional<CloudSettings> CloudSettings::loadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const std::string content = text.str();

  std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(
      cJSON_ParseWithLength(content.data(), content.size()), cJSON_Delete);
  if (!root || !cJSON_IsObject(root.get())) return std::nullopt;

  CloudSettings settings;
  if (!readString(root.get(), "host", settings.host) || settings.host.empty()) return std::nullopt;
  if (!readString(root.get(), "apiKey", settings.apiKey) || settings.apiKey.empty()) {
    return std::nullopt;
  }
  if (!readString(root.get(), "secretKey", settings.secretKey) || settings.secretKey.empty()) {
    return std::nullopt;
  }
  const cJSON* port = cJSON_GetObjectItemCaseSensitive(root.get(), "port");
  // The range is tested before the cast, so the conversion to int cannot overflow; the last test
  // turns down fractions such as 8080.5.
  if (!cJSON_IsNumber(port) || port->valuedouble < 1 || port->valuedouble > 65535 ||
      port->valuedouble != static_cast<int>(port->valuedouble)) {
    return std::nullopt;
  }
  settings.port = static_cast<int>(port->valuedouble);
  // The CA file is optional: without it the system's trust store is used.
  if (cJSON_GetObjectItemCaseSensitive(root.get(), "caFile") &&
      !readString(root.get(), "caFile", settings.caFile)) {
    // A caFile that is present but not a string fails the load, rather than quietly falling back
    // to the system store.
    return std::nullopt;
  }
  return settings;
}

void CloudSettings::apply() const {
  activeSettings() = *this;
}

// The reference is to the shared object, so a later apply() shows through it.
const CloudSettings& CloudSettings::active() {
  return activeSettings();
}
