/*
 * Answers the device language and holds the accelerometer settings, all in one process-wide state
 * object. A language set by the program wins over the environment, and "en" is the last resort.
 */
#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

struct DeviceState {
  std::string injectedLanguage;
  bool accelerometerEnabled = false;
  float accelerometerInterval = 1.f / 60.f;
};

// Built on first use, so it also works when called from another file's static initialiser.
DeviceState& state() {
  static DeviceState s;
  return s;
}

// "ko_KR.UTF-8" gives "ko"; "C", "POSIX" and anything without two leading letters give "".
std::string languageOfLocale(const char* locale) {
  if (locale == nullptr) return "";
  std::string value(locale);
  if (value.size() < 2 || !std::isalpha(static_cast<unsigned char>(value[0])) ||
      !std::isalpha(static_cast<unsigned char>(value[1]))) {
    return "";
  }
  // A third letter means a word and not a two-letter code: this turns down "POSIX", while "C"
  // already fails the length test.
  if (value.size() > 2 && std::isalpha(static_cast<unsigned char>(value[2]))) return "";
  std::string code = value.substr(0, 2);
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

}  // namespace

std::string Device::getLanguageCode() {
  if (!state().injectedLanguage.empty()) return state().injectedLanguage;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    // The first variable that is set decides, as in POSIX locale lookup.
    std::string code = languageOfLocale(value);
    // A variable holding "C" ends the search with "en", even if a later one names a language.
    return code.empty() ? "en" : code;
  }
  return "en";
}

// An empty code removes the override, and the environment decides again.
void Device::setLanguageCode(const std::string& code) {
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  state().injectedLanguage = lower;
}

void Device::setAccelerometerEnabled(bool enabled) {
  state().accelerometerEnabled = enabled;
}
bool Device::isAccelerometerEnabled() {
  return state().accelerometerEnabled;
}
void Device::setAccelerometerInterval(float interval) {
  state().accelerometerInterval = interval;
}
float Device::getAccelerometerInterval() {
  return state().accelerometerInterval;
}

void Device::resetAll() {
  state() = DeviceState{};
}

}  // namespace engine
