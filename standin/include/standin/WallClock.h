#pragma once

#include <chrono>
#include <functional>

namespace standin {

// The one source of the current time (document times, time-stamp checks, certificates);
// tests and benchmarks inject their own.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

inline WallClock systemWallClock() {
  return [] { return std::chrono::system_clock::now(); };
}

}  // namespace standin
