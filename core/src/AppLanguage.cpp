#include "core/AppLanguage.h"

#include <cctype>

AppLanguage AppLanguage::forSystemLanguage(const std::string& code) {
  std::string c;
  for (char ch : code) c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Traditional Chinese devices report "zh" as well and get the simplified texts; app
  // language 3 is never chosen here.
  if (c == "zh") return {2, true, "CHINESE"};
  if (c == "ko") return {1, false, nullptr};
  if (c == "de") return {4, false, "GERMAN"};
  if (c == "it") return {5, false, "ITALIAN"};
  if (c == "pt") return {6, false, "PORTUGUESE"};
  if (c == "es") return {7, false, "SPANISH"};
  return {0, false, nullptr};
}
