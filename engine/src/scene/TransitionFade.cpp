#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Scheduler.h"
#include "engine/scene/LayerColor.h"

namespace engine {

namespace {
// The colour layer's opacity for a share of full cover. Rounded, not truncated: at half time the
// share is a hair under 1 (254.99...), and the colour must cover fully there.
uint8_t coverage(double share) {
  return static_cast<uint8_t>(std::lround(std::clamp(255.0 * share, 0.0, 255.0)));
}
}  // namespace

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
    layer_->setOpacity(coverage(elapsed_ / half));
    return;
  }
  if (!swapped_) {
    // Half way, behind full colour: the incoming scene replaces the outgoing one.
    swapped_ = true;
    if (outScene_) outScene_->setVisible(false);
    inScene_->setVisible(true);
  }
  double t = (elapsed_ - half) / half;
  layer_->setOpacity(coverage(1.0 - t));
}

}  // namespace engine
