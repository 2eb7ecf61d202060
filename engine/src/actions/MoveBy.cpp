/*
 * Moves a node by an offset spread over the duration, and lets other movement of the node add up
 * with its own.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
  if (!initWithDuration(duration)) return false;
  delta_ = delta;
  return true;
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startPosition_ = target->getPosition();
  previousPosition_ = startPosition_;
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever moved the node since our last update shifts our path by the same amount.
  startPosition_ += target_->getPosition() - previousPosition_;
  // From x = 10 with delta 100, t = 0.5 gives 60; if something then pushes the node by 5, the move
  // ends at 115.
  Vec2 next = startPosition_ + delta_ * t;
  target_->setPosition(next);
  // Without this the next update would take our own step for outside movement.
  previousPosition_ = next;
}

MoveBy* MoveBy::clone() const {
  return MoveBy::create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
  return MoveBy::create(duration_, -delta_);
}

}  // namespace engine
