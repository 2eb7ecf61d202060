#pragma once
// Facts about the device the app runs on: the system language and the accelerometer switch.

#include <string>

namespace engine {

class Device {
 public:
  // Two-letter ISO 639-1 code of the system language, lower case. Unless injected it comes from
  // LC_ALL, LC_MESSAGES or LANG (first one set), and is "en" when none gives a language.
  static std::string getLanguageCode();
  // Injects the language (tests, or a host that knows better); an empty code goes back to the
  // environment.
  static void setLanguageCode(const std::string& code);

  // Whether accelerometer readings are delivered; the event dispatcher consults it.
  static void setAccelerometerEnabled(bool enabled);
  static bool isAccelerometerEnabled();
  // Wanted interval between readings, in seconds (recorded only; readings come from input).
  static void setAccelerometerInterval(float interval);
  static float getAccelerometerInterval();

  // Fresh state for a test: language from the environment again, accelerometer off.
  static void resetAll();
};

}  // namespace engine
