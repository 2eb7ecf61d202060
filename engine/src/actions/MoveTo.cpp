#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
  if (!initWithDuration(duration)) return false;
  endPosition_ = position;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  delta_ = endPosition_ - startPosition_;
}

void MoveTo::update(float t) {
  if (!target_) return;
  if (t == 1.f) {
    // start + delta * 1 can miss the point by a rounding error; the end is the point itself.
    target_->setPosition(endPosition_);
    previousPosition_ = endPosition_;
    return;
  }
  MoveBy::update(t);
}

MoveTo* MoveTo::clone() const {
  return MoveTo::create(duration_, endPosition_);
}

}  // namespace engine
