/*
 * Runs an inner action several times in a row as one interval. update() turns progress into time,
 * finishes the rounds that time has passed and updates the current one. With zero times the
 * duration is 0 and the inner action is not started.
 */
#include "engine/actions/Repeat.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  return createAutoreleased<Repeat>(action, times);
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
  if (!action) return false;
  if (!initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times))) {
    return false;
  }
  action->retain();
  inner_ = action;
  times_ = times;
  return true;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  innerRunning_ = false;
  if (times_ > 0) {
    inner_->startWithTarget(target);
    innerRunning_ = true;
  }
}

void Repeat::update(float t) {
  Node* target = target_;
  if (!target) return;
  const double length = inner_->getDuration();
  const double time = static_cast<double>(t) * duration_;
  // As in Sequence: the last round ends only at t == 1, so an overshooting easing shows.
  const bool end = t == 1.f;
  // With 3 rounds of 1 second and time at 2.5, this finishes two rounds, starts the third and
  // leaves it at local 0.5.
  while (completed_ < times_) {
    if (!innerRunning_) {
      inner_->startWithTarget(target);
      innerRunning_ = true;
    }
    const bool lastRound = completed_ + 1 == times_;
    // An inner action without length ends its rounds at once, which also keeps the division below
    // from meeting zero.
    const bool roundEnds =
        end || length <= 0.0 || (!lastRound && time + kTimeEpsilon >= (completed_ + 1) * length);
    if (!roundEnds) break;
    // Each round gets its exact end value before it stops, even if a long step jumped over it.
    inner_->update(1.f);
    inner_->stop();
    innerRunning_ = false;
    ++completed_;
  }
  if (completed_ < times_ && innerRunning_) {
    float local = static_cast<float>((time - completed_ * length) / length);
    // A round may end slightly early within the tolerance, leaving a tiny negative here; in the
    // first round a negative value is an easing's pull-back and passes through.
    if (completed_ > 0 && local < 0.f) local = 0.f;
    inner_->update(local);
  }
}

void Repeat::stop() {
  // A finished round was already stopped in update().
  if (innerRunning_) inner_->stop();
  innerRunning_ = false;
  ActionInterval::stop();
}

Repeat* Repeat::clone() const {
  return Repeat::create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
  FiniteTimeAction* back = inner_->reverse();
  return back ? Repeat::create(back, times_) : nullptr;
}

}  // namespace engine
