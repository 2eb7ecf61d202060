#include "cloud/CloudClock.h"

#include <chrono>

namespace {

// Heap-held and never destroyed, so a late reader during process exit never sees it gone.
CloudClock::Source& source() {
  static auto* installed = new CloudClock::Source();
  return *installed;
}

}  // namespace

std::time_t CloudClock::now() {
  const Source& current = source();
  if (current) return current();
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

void CloudClock::setSource(Source newSource) {
  source() = std::move(newSource);
}
