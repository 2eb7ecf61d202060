#pragma once
// The app language chosen from the system language at every launch, and where it is stored.

#include <string>

struct AppLanguage {
  int language = 0;               // the stored int "language": 0 English ... 7 Spanish
  bool chinaMarket = false;       // the stored bool "ChinaMarket"
  const char* logLine = nullptr;  // the engine log line of the choice, or none

  // The row for a two-letter ISO 639-1 code; unknown codes give English without a log line.
  static AppLanguage forSystemLanguage(const std::string& code);
};
