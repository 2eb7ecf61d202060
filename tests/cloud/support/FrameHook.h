#pragma once
// The scheduler the cloud tests drive by hand: each step() is one frame.

#include <chrono>
#include <functional>
#include <map>

#include "engine/director/SchedulerHook.h"

namespace cloudtest {

class FrameHook : public engine::SchedulerHook {
 public:
  void scheduleEveryFrame(const void* owner, Step step) override { steps[owner] = std::move(step); }
  void unscheduleEveryFrame(const void* owner) override { steps.erase(owner); }

  // Runs every registered step once, as one frame of 1/60 s.
  void step() {
    ++frameNumber;
    for (auto& [owner, run] : steps) run(1.0f / 60.0f);
  }
  long frame() const { return frameNumber; }

 private:
  std::map<const void*, Step> steps;
  long frameNumber = 0;
};

// The hook installed as the engine's current scheduler (installed on first use).
FrameHook& frames();

// Steps frames (sleeping briefly between them) until `done` holds or `timeout` passes.
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace cloudtest
