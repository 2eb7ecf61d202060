#include "engine/actions/Sequence.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Sequence>(actions);
}

Sequence::~Sequence() {
  for (FiniteTimeAction* action : actions_) action->release();
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  double total = 0.0;
  for (FiniteTimeAction* action : actions) {
    if (!action) continue;
    action->retain();
    actions_.push_back(action);
    starts_.push_back(total);
    total += action->getDuration();
  }
  return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::update(float t) {
  // Kept locally: the steps run to the end of this update even if one of them removes the
  // target from the scene.
  Node* target = target_;
  if (!target) return;
  const double time = static_cast<double>(t) * duration_;
  // Only t == 1 ends the last step: an overshooting easing passes t > 1 mid-way, and the last
  // step must show the overshoot rather than end early.
  const bool end = t == 1.f;
  const size_t count = actions_.size();
  while (current_ < count) {
    FiniteTimeAction* action = actions_[current_];
    const double start = starts_[current_];
    const double length = action->getDuration();
    const bool lastStep = current_ + 1 == count;
    if (!currentStarted_) {
      // The first step starts at once, even at an eased time below 0.
      if (!end && current_ > 0 && time + kTimeEpsilon < start) break;
      action->startWithTarget(target);
      currentStarted_ = true;
    }
    const bool reachedEnd = time + kTimeEpsilon >= start + length;
    if (end || length <= 0.0 || (reachedEnd && !lastStep)) {
      action->update(1.f);
      action->stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    float local = static_cast<float>((time - start) / length);
    // Only the first step sees an eased time before its start (back-in easing dips below 0).
    if (current_ > 0 && local < 0.f) local = 0.f;
    action->update(local);
    break;
  }
}

void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(actions_.size());
  for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
  return Sequence::create(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  reversed.reserve(actions_.size());
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    FiniteTimeAction* back = (*it)->reverse();
    if (!back) return nullptr;
    reversed.push_back(back);
  }
  return Sequence::create(reversed);
}

}  // namespace engine
