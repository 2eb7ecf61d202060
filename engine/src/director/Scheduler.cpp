/*
 * Calls back registered code once per frame or at timed intervals, with dt scaled by timeScale_.
 * Hooks, per-frame updates and timers are kept in separate lists of shared entries, and each
 * update pass walks a copy of a list. Removal only sets a flag on the shared entry, which the copy
 * sees at once; sweep() erases flagged entries when no pass is running. This lets callbacks
 * schedule and unschedule freely, themselves included.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() {
  if (SchedulerHook::current() == this) SchedulerHook::current() = nullptr;
}

// A target has at most one live update, so an earlier one is removed first. Lower priorities run
// first and equal ones in order of scheduling: adding priority 0 to -1, 0, 5 gives -1, 0, 0, 5
// with the new entry third.
void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
  unscheduleUpdate(target);
  auto entry = std::make_shared<UpdateEntry>();
  entry->target = target;
  entry->priority = priority;
  entry->order = nextOrder_++;
  entry->paused = paused;
  entry->callback = std::move(callback);
  auto pos =
      std::upper_bound(updates_.begin(), updates_.end(), entry, [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
      });
  updates_.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
  for (auto& e : updates_) {
    if (e->target == target && !e->removed) {
      e->removed = true;
      dirty_ = true;
    }
  }
  // updating_ counts passes in progress, nested ones too. Inside a pass the erase is left to the
  // sweep at its end.
  if (updating_ == 0) sweep();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  return std::any_of(updates_.begin(), updates_.end(),
                     [&](const auto& e) { return e->target == target && !e->removed; });
}

// Target and key together identify a timer. If a live one exists, only its interval changes: its
// callback, repeat count, delay, pause state and elapsed time stay as they were.
void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
  for (auto& t : timers_) {
    if (t->target == target && t->key == key && !t->removed) {
      t->interval = std::max(0.f, interval);
      return;
    }
  }
  auto timer = std::make_shared<Timer>();
  timer->target = target;
  timer->key = key;
  timer->callback = std::move(callback);
  timer->interval = std::max(0.f, interval);
  timer->delay = std::max(0.f, delay);
  timer->useDelay = delay > 0.f;
  timer->repeat = repeat;
  timer->paused = paused;
  timer->order = nextOrder_++;
  timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  for (auto& t : timers_) {
    if (t->target == target && t->key == key && !t->removed) {
      t->removed = true;
      dirty_ = true;
    }
  }
  if (updating_ == 0) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
    return t->target == target && t->key == key && !t->removed;
  });
}

// Covers updates and timers only; a hook ends through unscheduleEveryFrame.
void Scheduler::unscheduleAllForTarget(const void* target) {
  for (auto& e : updates_)
    if (e->target == target) e->removed = true;
  for (auto& t : timers_)
    if (t->target == target) t->removed = true;
  dirty_ = true;
  if (updating_ == 0) sweep();
}

void Scheduler::unscheduleAll() {
  for (auto& e : updates_) e->removed = true;
  for (auto& t : timers_) t->removed = true;
  dirty_ = true;
  if (updating_ == 0) sweep();
}

// Marks existing entries only; anything scheduled later follows its own paused argument. Paused
// timers gather no time, so they resume where they stopped.
void Scheduler::pauseTarget(const void* target) {
  for (auto& e : updates_)
    if (e->target == target) e->paused = true;
  for (auto& t : timers_)
    if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
  for (auto& e : updates_)
    if (e->target == target) e->paused = false;
  for (auto& t : timers_)
    if (t->target == target) t->paused = false;
}

// Answers from the first live entry found, updates before timers, and gives false for an unknown
// target.
bool Scheduler::isTargetPaused(const void* target) const {
  for (const auto& e : updates_)
    if (e->target == target && !e->removed) return e->paused;
  for (const auto& t : timers_)
    if (t->target == target && !t->removed) return t->paused;
  return false;
}

void Scheduler::updatePerFrame(float dt) {
  dt *= timeScale_;
  ++updating_;
  // Snapshots, both taken first: entries added during the loops wait for the next frame, removed
  // ones are skipped.
  auto hooks = hooks_;
  auto snapshot = updates_;
  for (auto& h : hooks) {
    if (h->removed) continue;
    Step step = h->step;  // the entry may be replaced from inside its own step
    step(dt);
  }
  for (auto& e : snapshot) {
    if (e->removed || e->paused) continue;
    Callback cb = e->callback;  // the entry may be replaced from inside its own callback
    cb(dt);
  }
  --updating_;
  if (updating_ == 0) sweep();
}

void Scheduler::updateTimers(float dt) {
  dt *= timeScale_;
  ++updating_;
  // Timers scheduled from inside a callback are not in the snapshot: they count from the next
  // frame.
  auto snapshot = timers_;
  for (auto& t : snapshot) {
    if (t->removed || t->paused) continue;
    t->elapsed += dt;
    if (t->useDelay) {
      // The epsilon absorbs rounding in the summed frame times, which could otherwise push a
      // firing one frame late.
      if (t->elapsed + TIME_EPSILON < t->delay) continue;
      t->elapsed -= t->delay;
      t->useDelay = false;
      fire(*t, dt);
      if (t->removed) continue;
      // The rest of this frame's time is not counted towards the first interval: every later
      // firing then lands a whole number of intervals after the first.
      t->elapsed = 0.0;
      continue;
    }
    if (t->interval <= 0.0) {
      t->elapsed = 0.0;
      fire(*t, dt);
      continue;
    }
    // At most one firing per frame keeps callbacks in step with the frames that drive them.
    if (t->elapsed + TIME_EPSILON >= t->interval) {
      t->elapsed -= t->interval;
      // A firing accepted within the epsilon leaves a tiny negative remainder, which is cut to
      // zero.
      if (t->elapsed < 0.0) t->elapsed = 0.0;
      fire(*t, static_cast<float>(t->interval));
    }
  }
  --updating_;
  if (updating_ == 0) sweep();
}

// The first firing is not counted as a repeat: repeat 0 fires once and repeat 2 fires three times.
// The last firing marks the timer removed before its callback runs, so the callback can schedule
// the same key again and get a new timer.
void Scheduler::fire(Timer& timer, float dt) {
  ++timer.timesExecuted;
  bool last = timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat;
  if (last) {
    timer.removed = true;
    dirty_ = true;
  }
  Callback cb = timer.callback;  // keeps the callable alive if it unschedules itself
  cb(dt);
}

void Scheduler::sweep() {
  if (!dirty_) return;
  dirty_ = false;
  std::erase_if(updates_, [](const auto& e) { return e->removed; });
  std::erase_if(timers_, [](const auto& t) { return t->removed; });
  std::erase_if(hooks_, [](const auto& h) { return h->removed; });
}

// Hooks run in the order they were added, before all updates, and pauseTarget does not affect
// them. An owner has one live hook, the latest.
void Scheduler::scheduleEveryFrame(const void* owner, Step step) {
  unscheduleEveryFrame(owner);
  auto hook = std::make_shared<HookEntry>();
  hook->owner = owner;
  hook->step = std::move(step);
  hooks_.push_back(std::move(hook));
}

void Scheduler::unscheduleEveryFrame(const void* owner) {
  for (auto& h : hooks_) {
    if (h->owner == owner && !h->removed) {
      h->removed = true;
      dirty_ = true;
    }
  }
  if (updating_ == 0) sweep();
}

// Entries flagged but not yet swept are left out, so the count is right even inside a callback.
size_t Scheduler::getUpdateCount() const {
  return static_cast<size_t>(
      std::count_if(updates_.begin(), updates_.end(), [](const auto& e) { return !e->removed; }));
}

size_t Scheduler::getTimerCount() const {
  return static_cast<size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

}  // namespace engine
