/*
 * Runs several actions side by side on one target, lasting as long as the longest. The parts are
 * retained until destruction, and finished_ records which have already been stopped, so that each
 * gets one stop() per run.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Spawn>(actions);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* action : actions_) action->release();
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  float longest = 0.f;
  for (FiniteTimeAction* action : actions) {
    if (!action) continue;
    action->retain();
    actions_.push_back(action);
    longest = std::max(longest, action->getDuration());
  }
  // Sized after the null entries are skipped, so finished_ and actions_ share indexes.
  finished_.assign(actions_.size(), false);
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::update(float t) {
  if (!target_) return;
  const double time = static_cast<double>(t) * duration_;
  // As in Sequence: the longest parts end only at t == 1, so an overshooting easing shows.
  const bool end = t == 1.f;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* action = actions_[i];
    const double length = action->getDuration();
    // With parts of 1 and 2 seconds, t = 0.5 gives time 1: the short part ends and the long one
    // gets 0.5. At an eased t = 1.1 the long part gets 1.1.
    const bool longest = length + kTimeEpsilon >= duration_;
    if (end || length <= 0.0 || (!longest && time + kTimeEpsilon >= length)) {
      // Marked before the calls, so a stop() of the spawn from inside them passes over this part.
      finished_[i] = true;
      action->update(1.f);
      action->stop();
    } else {
      action->update(static_cast<float>(time / length));
    }
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i]) {
      finished_[i] = true;
      actions_[i]->stop();
    }
  }
  ActionInterval::stop();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(actions_.size());
  for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
  return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  reversed.reserve(actions_.size());
  for (FiniteTimeAction* action : actions_) {
    FiniteTimeAction* back = action->reverse();
    // One part without a reverse makes the whole spawn irreversible.
    if (!back) return nullptr;
    reversed.push_back(back);
  }
  return Spawn::create(reversed);
}

}  // namespace engine
