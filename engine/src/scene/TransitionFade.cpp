#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/director/Scheduler.h"
#include "engine/scene/LayerColor.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
  return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
  auto* t = new TransitionFade();
  if (t->initWithDuration(duration, scene, color)) {
    return static_cast<TransitionFade*>(t->autorelease());
  }
  delete t;
  return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
  if (!TransitionScene::initWithDuration(duration, scene)) return false;
  color_ = color;
  return true;
}

void TransitionFade::onEnter() {
  // The colour layer sits above both scenes, clear at first.
  layer_ = LayerColor::create(Color4B(color_, 0));
  addChild(layer_, 1);
  inScene_->setVisible(false);
  if (outScene_) outScene_->setVisible(true);
  TransitionScene::onEnter();
  scheduleUpdate();
}

void TransitionFade::update(float dt) {
  if (isDone()) return;
  elapsed_ += dt;
  const double half = duration_ / 2.0;
  const double eps = Scheduler::TIME_EPSILON;
  if (elapsed_ + eps >= duration_) {
    layer_->setOpacity(0);
    unscheduleUpdate();
    finish();
    return;
  }
  if (elapsed_ + eps < half) {
    layer_->setOpacity(static_cast<uint8_t>(std::clamp(255.0 * elapsed_ / half, 0.0, 255.0)));
    return;
  }
  if (!swapped_) {
    // Half way, behind full colour: the incoming scene replaces the outgoing one.
    swapped_ = true;
    if (outScene_) outScene_->setVisible(false);
    inScene_->setVisible(true);
  }
  double t = (elapsed_ - half) / half;
  layer_->setOpacity(static_cast<uint8_t>(std::clamp(255.0 * (1.0 - t), 0.0, 255.0)));
}

}  // namespace engine
