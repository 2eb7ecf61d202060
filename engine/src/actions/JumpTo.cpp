/*
 * Jumps to a fixed point by giving JumpBy the offset from where the node stands at the start.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
  return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
  // The real offset is unknown until startWithTarget() sets it.
  if (!JumpBy::init(duration, Vec2::ZERO, height, jumps)) return false;
  endPosition_ = position;
  return true;
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = endPosition_ - startPosition_;
}

void JumpTo::update(float t) {
  if (!target_) return;
  // The end is set directly, free of rounding errors and of any shift caused by other movement.
  if (t == 1.f) {
    target_->setPosition(endPosition_);
    previousPosition_ = endPosition_;
    return;
  }
  JumpBy::update(t);
}

JumpTo* JumpTo::clone() const {
  return JumpTo::create(duration_, endPosition_, height_, jumps_);
}

}  // namespace engine
