/*
 * Shakes a node by placing it, on each update, at a random offset from the position it had at the
 * start, and puts it back there on stop.
 */
#include "story_1_9/Shake.h"

#include "engine/scene/Node.h"
#include "story_1_9/PageContent.h"

Shake* Shake::create(float duration, float strength) {
  return create(duration, strength, strength);
}

Shake* Shake::create(float duration, float strengthX, float strengthY) {
  auto* shake = new Shake();
  if (!shake->initWithDuration(duration, strengthX, strengthY)) {
    delete shake;
    return nullptr;
  }
  shake->autorelease();
  return shake;
}

bool Shake::initWithDuration(float duration, float strengthX, float strengthY) {
  if (!engine::ActionInterval::initWithDuration(duration)) return false;
  strengthX_ = strengthX;
  strengthY_ = strengthY;
  return true;
}

void Shake::startWithTarget(engine::Node* target) {
  engine::ActionInterval::startWithTarget(target);
  startX_ = target->getPositionX();
  startY_ = target->getPositionY();
}

void Shake::update(float) {
  if (!target_) return;
  // Offsets count from the stored start, not from the current place, so they do not add up: from x
  // 100 with strength 5 the node stays between 95 and 105. Another move running on the node is
  // overwritten meanwhile.
  target_->setPosition(startX_ + page_content::fgRangeRand(-strengthX_, strengthX_),
                       startY_ + page_content::fgRangeRand(-strengthY_, strengthY_));
}

void Shake::stop() {
  if (target_) target_->setPosition(startX_, startY_);
  engine::ActionInterval::stop();
}

Shake* Shake::clone() const {
  return create(duration_, strengthX_, strengthY_);
}

Shake* Shake::reverse() const {
  return create(duration_, -strengthX_, -strengthY_);
}
