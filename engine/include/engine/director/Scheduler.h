#pragma once
// Runs per-frame updates (by priority) and interval, repeat and once timers for any target, node
// or not, once a frame; targets pause and resume as a whole. It is also the SchedulerHook the
// cloud client uses for its delivery step, which is kept apart from the targets' work.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/SchedulerHook.h"

namespace engine {

class Scheduler : public SchedulerHook {
 public:
  using Callback = std::function<void(float dt)>;
  static constexpr unsigned int REPEAT_FOREVER = 0xfffffffe;
  // Intervals and delays count as reached within this margin, so a 0.1 s timer fires on the
  // sixth 1/60 s frame despite float rounding.
  static constexpr double TIME_EPSILON = 1e-6;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler() override;

  // One per-frame update per target; a second call replaces the first. Lower priority runs first,
  // equal priorities in the order they were scheduled. An update added during update() first
  // runs in the next frame.
  void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
  void unscheduleUpdate(const void* target);
  bool isUpdateScheduled(const void* target) const;

  // Calls `callback` every `interval` seconds (every frame when 0), `repeat` + 1 times in all
  // unless REPEAT_FOREVER, the first time `delay` seconds after scheduling (after `interval`
  // when `delay` is 0). Each timer phase after scheduling adds its frame step; a timer scheduled
  // by a timer callback starts counting in the next frame. A second
  // call with the same target and key only changes the interval.
  void schedule(Callback callback, const void* target, float interval, unsigned int repeat,
                float delay, bool paused, const std::string& key);
  void schedule(Callback callback, const void* target, float interval, bool paused,
                const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.f, paused, key);
  }
  void unschedule(const std::string& key, const void* target);
  bool isScheduled(const std::string& key, const void* target) const;
  // Removes the per-frame update and every timer of `target`.
  void unscheduleAllForTarget(const void* target);
  // Removes every update and timer; hook steps stay until the scheduler goes.
  void unscheduleAll();

  // A paused target keeps its timers' elapsed time but does not advance.
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  // Hook steps and per-frame updates, then timers. The director calls them as two phases of the
  // frame.
  void updatePerFrame(float dt);
  void updateTimers(float dt);
  void update(float dt) {
    updatePerFrame(dt);
    updateTimers(dt);
  }

  // SchedulerHook: a per-frame step that runs before every update. It is not a target's update:
  // pausing its owner, the owner's own scheduleUpdate and unscheduling the owner's work leave it
  // alone; only unscheduleEveryFrame removes it. A step added during the steps first runs in the
  // next frame.
  void scheduleEveryFrame(const void* owner, Step step) override;
  void unscheduleEveryFrame(const void* owner) override;

  // Multiplies the dt handed to callbacks (1 by default).
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  size_t getUpdateCount() const;
  size_t getTimerCount() const;

 private:
  struct UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    uint64_t order = 0;
    bool paused = false;
    bool removed = false;
    Callback callback;
  };
  struct Timer {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0.0;
    double delay = 0.0;
    unsigned int repeat = REPEAT_FOREVER;
    unsigned int timesExecuted = 0;
    double elapsed = 0.0;
    bool useDelay = false;
    bool paused = false;
    bool removed = false;
    uint64_t order = 0;
  };

  struct HookEntry {
    const void* owner = nullptr;
    Step step;
    bool removed = false;
  };

  void fire(Timer& timer, float dt);
  void sweep();

  std::vector<std::shared_ptr<UpdateEntry>> updates_;  // sorted by (priority, order)
  std::vector<std::shared_ptr<Timer>> timers_;         // in scheduling order
  std::vector<std::shared_ptr<HookEntry>> hooks_;      // in scheduling order
  uint64_t nextOrder_ = 0;
  int updating_ = 0;
  bool dirty_ = false;
  float timeScale_ = 1.f;
};

}  // namespace engine
