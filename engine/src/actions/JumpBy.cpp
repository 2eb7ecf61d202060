/*
 * Moves a node by an offset along a row of equal parabolic hops. Movement from elsewhere is added
 * to the path, so several actions can move one node.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
  if (!initWithDuration(duration) || jumps < 0) return false;
  delta_ = delta;
  height_ = height;
  jumps_ = jumps;
  return true;
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startPosition_ = target->getPosition();
  previousPosition_ = startPosition_;
}

void JumpBy::update(float t) {
  if (!target_) return;
  // The place within the current hop: 3 jumps at t = 0.5 give 1.5, so halfway through the second.
  float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
  if (t == 1.f) frac = 0.f;  // every hop has landed
  // The factor 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in its middle, so height_ is
  // the peak.
  float y = height_ * 4.f * frac * (1.f - frac) + delta_.y * t;
  float x = delta_.x * t;
  startPosition_ += target_->getPosition() - previousPosition_;
  Vec2 next = startPosition_ + Vec2(x, y);
  target_->setPosition(next);
  previousPosition_ = next;
}

JumpBy* JumpBy::clone() const {
  return JumpBy::create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const {
  return JumpBy::create(duration_, -delta_, height_, jumps_);
}

}  // namespace engine
