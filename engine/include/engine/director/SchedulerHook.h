#pragma once
// The one engine interface that code outside the scene graph (the cloud client) may use: run a
// step once a frame on the main thread, unpaused, until it is removed. Header-only, so a library
// that includes it does not link the engine; tests may install their own hook.

#include <functional>

namespace engine {

class SchedulerHook {
 public:
  using Step = std::function<void(float dt)>;
  virtual ~SchedulerHook() = default;

  // Runs `step` every frame for `owner` (one step per owner; a second call replaces it).
  virtual void scheduleEveryFrame(const void* owner, Step step) = 0;
  virtual void unscheduleEveryFrame(const void* owner) = 0;

  // The hook of the running engine (the director's scheduler), or null before there is one.
  static SchedulerHook*& current() {
    static SchedulerHook* hook = nullptr;
    return hook;
  }
};

}  // namespace engine
