#pragma once
// The cloud client registers its delivery step once, with the hook that is current at its first
// request, while the engine suites make a fresh director for each test (or each launch of the
// app). This hook outlives them all: attach() registers it with the running director's scheduler
// and makes it the current hook, so the client's answers arrive under every director.

#include <functional>
#include <map>

#include "engine/director/SchedulerHook.h"

namespace cloudtest {

class DirectorHook : public engine::SchedulerHook {
 public:
  static DirectorHook& shared();

  // Call after each new director is made, before the cloud client's first request.
  void attach();

  void scheduleEveryFrame(const void* owner, Step step) override {
    steps_[owner] = std::move(step);
  }
  void unscheduleEveryFrame(const void* owner) override { steps_.erase(owner); }

  // Called around each frame's steps, for suites that note when answers arrived.
  std::function<void()> beforeSteps;
  std::function<void()> afterSteps;

 private:
  void run(float dt);
  std::map<const void*, Step> steps_;
};

}  // namespace cloudtest
