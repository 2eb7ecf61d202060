/*
 * Counts elapsed time against a duration and turns it into the progress that update() receives.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
  if (!std::isfinite(duration) || duration < 0.f) return false;
  duration_ = duration;
  elapsed_ = 0.0;
  return true;
}

bool ActionInterval::isDone() const {
  return elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = 1.f;
  // A zero duration is already done for any dt from zero up, so t stays 1 and the division is
  // skipped.
  if (!isDone()) t = std::clamp(static_cast<float>(elapsed_ / duration_), 0.f, 1.f);
  update(t);
}

}  // namespace engine
