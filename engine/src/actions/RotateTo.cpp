#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float angle) {
  return createAutoreleased<RotateTo>(duration, angle);
}

bool RotateTo::init(float duration, float angle) {
  if (!initWithDuration(duration)) return false;
  endAngle_ = angle;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startAngle_ = target->getRotation();
  // The turn the short way round: the difference brought into [-180, 180].
  float diff = std::fmod(endAngle_ - startAngle_, 360.f);
  if (diff > 180.f) diff -= 360.f;
  if (diff < -180.f) diff += 360.f;
  diffAngle_ = diff;
}

void RotateTo::update(float t) {
  if (!target_) return;
  // The last step lands on the asked angle itself, which looks the same as start + diff.
  target_->setRotation(t == 1.f ? endAngle_ : startAngle_ + diffAngle_ * t);
}

RotateTo* RotateTo::clone() const {
  return RotateTo::create(duration_, endAngle_);
}

}  // namespace engine
