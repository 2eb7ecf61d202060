#pragma once
// The base of actions that run over a duration: it keeps the elapsed time and turns each step
// into update(t) with t from 0 to 1 (exactly 1 on the last step).
//
// Writing an action of your own: derive from ActionInterval and give it
//   - `bool init(float duration, ...)` (or any name) that calls initWithDuration(duration) and
//     stores the settings, and a static create(...) returning createAutoreleased<T>(...);
//   - startWithTarget(target): call ActionInterval::startWithTarget first, then read the
//     target's start state;
//   - update(t): apply the state at progress t (easings may pass values outside 0..1);
//   - stop(): undo or settle what must be settled, then call ActionInterval::stop. It is called
//     once, both when the duration is over and when the action is removed early;
//   - clone() (a fresh copy with the same settings) and reverse() (or null).
// The action may be started again after it stopped; startWithTarget resets the elapsed time.

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
 public:
  // Frame times are sums of float steps; a boundary reached within this many seconds counts as
  // reached, so a 0.2 s delay ends on step 12 of 1/60 s and not one step later.
  static constexpr double kTimeEpsilon = 1e-5;

  // Sets the duration; a negative or non-finite duration is refused.
  bool initWithDuration(float duration);

  float getElapsed() const { return static_cast<float>(elapsed_); }
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  // Adds `dt` to the elapsed time and calls update() with the progress.
  void step(float dt) override;

  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }

 protected:
  ActionInterval() = default;

  double elapsed_ = 0.0;
};

}  // namespace engine
