/*
 * Forwards each frame of the engine's own hook to the steps registered here.
 */
#include "DirectorHook.h"

namespace cloudtest {

DirectorHook& DirectorHook::shared() {
  static DirectorHook* hook = new DirectorHook();
  return *hook;
}

void DirectorHook::attach() {
  engine::SchedulerHook* engineHook = engine::SchedulerHook::current();
  // Registering with itself would put run() among its own steps and recurse without end.
  if (engineHook && engineHook != this) {
    engineHook->scheduleEveryFrame(this, [this](float dt) { run(dt); });
  }
  engine::SchedulerHook::current() = this;
}

void DirectorHook::run(float dt) {
  if (beforeSteps) beforeSteps();
  for (auto& [owner, step] : steps_) step(dt);
  if (afterSteps) afterSteps();
}

}  // namespace cloudtest
