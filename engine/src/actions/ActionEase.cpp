/*
 * Wraps an interval action of the same duration and passes it this action's progress bent by
 * ease(). Time is counted here alone: the inner action receives start, update and stop, but no
 * step.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

bool ActionEase::init(ActionInterval* action) {
  if (!action || !initWithDuration(action->getDuration())) return false;
  action->retain();
  inner_ = action;
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
  inner_->update(ease(t));
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

}  // namespace engine
