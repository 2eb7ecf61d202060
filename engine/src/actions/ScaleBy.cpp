/*
 * Multiplies a node's scale by factors, reusing the interpolation of ScaleTo with an end scale
 * worked out at start.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) {
  return createAutoreleased<ScaleBy>(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
  if (!ScaleTo::init(duration, factorX, factorY)) return false;
  factorX_ = factorX;
  factorY_ = factorY;
  return true;
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Replaces the raw factors that init() left as the end scale; the start scale must be read
  // first. Start 2 with factor 1.5 ends at 3.
  endScaleX_ = startScaleX_ * factorX_;
  endScaleY_ = startScaleY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const {
  return ScaleBy::create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
  // A factor of 0 has no reciprocal.
  if (factorX_ == 0.f || factorY_ == 0.f) return nullptr;
  return ScaleBy::create(duration_, 1.f / factorX_, 1.f / factorY_);
}

}  // namespace engine
