/*
 * Moves a node's scale in a straight line from the value read at start to a fixed end, both axes
 * on the same t. The single-scale form uses one value for both.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
  return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
  if (!initWithDuration(duration)) return false;
  endScaleX_ = scaleX;
  endScaleY_ = scaleY;
  return true;
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startScaleX_ = target->getScaleX();
  startScaleY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  // Writes the end values themselves, since start + (end - start) can miss the end by a float
  // rounding error.
  if (t == 1.f) {
    target_->setScale(endScaleX_, endScaleY_);
    return;
  }
  target_->setScale(startScaleX_ + (endScaleX_ - startScaleX_) * t,
                    startScaleY_ + (endScaleY_ - startScaleY_) * t);
}

ScaleTo* ScaleTo::clone() const {
  return ScaleTo::create(duration_, endScaleX_, endScaleY_);
}

}  // namespace engine
