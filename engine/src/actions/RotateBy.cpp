/*
 * Turns a node by an angle relative to its rotation at start. Each update recomputes the rotation
 * from that base, so frame steps add no rounding drift: base 30 with delta 90 gives 75 at t = 0.5.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
  return createAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
  if (!initWithDuration(duration)) return false;
  deltaAngle_ = deltaAngle;
  return true;
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startAngle_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(startAngle_ + deltaAngle_ * t);
}

RotateBy* RotateBy::clone() const {
  return RotateBy::create(duration_, deltaAngle_);
}

RotateBy* RotateBy::reverse() const {
  return RotateBy::create(duration_, -deltaAngle_);
}

}  // namespace engine
