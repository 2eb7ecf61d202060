/*
 * Fades a node to a fixed opacity from whatever it has when the action starts, so a clone or a
 * restart begins at the target's current value.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
  if (!initWithDuration(duration)) return false;
  toOpacity_ = opacity;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  // From 200 to 100, t = 0.25 gives 175. The result stays a float until it has been rounded and
  // clamped.
  float value = static_cast<float>(fromOpacity_) +
                (static_cast<float>(toOpacity_) - static_cast<float>(fromOpacity_)) * t;
  // Eased progress can overshoot; an opacity outside 0..255 would wrap round.
  target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeTo* FadeTo::clone() const {
  return FadeTo::create(duration_, toOpacity_);
}

}  // namespace engine
