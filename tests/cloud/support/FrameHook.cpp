/*
 * Creates the hand-driven scheduler on first use and pumps it while a test waits.
 */
#include "FrameHook.h"

#include <thread>

namespace cloudtest {

FrameHook& frames() {
  static FrameHook* hook = [] {
    auto* created = new FrameHook();
    engine::SchedulerHook::current() = created;
    return created;
  }();
  return *hook;
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is checked first, so one that already holds returns true without stepping a
  // frame.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    frames().step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace cloudtest
