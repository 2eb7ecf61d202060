/*
 * Guards arguments before use: each check returns quietly on a good value and otherwise throws a
 * heap-allocated CloudException made of the caller's label, a fixed reason and two zero codes.
 */
#include "cloud/ArgumentChecks.h"

#include <algorithm>

#include "cloud/CloudException.h"

namespace {

[[noreturn]] void raise(const std::string& label, const char* text) {
  throw new CloudException(label + text, 0, 0);
}

constexpr const char* kNull = ": parameter can not be null ";
constexpr const char* kBlank = ": parameter can not be blank ";

}  // namespace

std::string trimSpaces(const std::string& text) {
  std::string out = text;
  // Inner spaces go too, so " a b " becomes "ab"; tabs and newlines stay, so a lone tab does not
  // count as blank.
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

void checkNotNullOrBlank(const char* text, const std::string& label) {
  // Must come before the blank test, which would build a std::string from the null pointer.
  if (!text) raise(label, kNull);
  if (trimSpaces(text).empty()) raise(label, kBlank);
}

void checkObjectNotNull(const CloudObject* object, const std::string& label) {
  if (!object) raise(label, kNull);
}

void checkObjectNotNull(const Query* object, const std::string& label) {
  if (!object) raise(label, kNull);
}

void checkCallbackSet(const std::function<void(void*)>& callback, const std::string& label) {
  if (!callback) raise(label, kNull);
}
