/*
 * Fades a node's colour from the one it has at start to a fixed colour, channel by channel.
 */
#include "engine/actions/TintTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Works in float so a falling channel can have a negative difference. An eased t outside [0, 1]
// may leave the byte range, hence the clamp: 200 to 250 at t = 1.2 gives 260, stored as 255.
uint8_t mix(uint8_t from, uint8_t to, float t) {
  float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}
}  // namespace

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  return createAutoreleased<TintTo>(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
  return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
  if (!initWithDuration(duration)) return false;
  to_ = color;
  return true;
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor(
      Color3B(mix(from_.r, to_.r, t), mix(from_.g, to_.g, t), mix(from_.b, to_.b, t)));
}

TintTo* TintTo::clone() const {
  return TintTo::create(duration_, to_);
}

}  // namespace engine
