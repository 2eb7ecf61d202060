/*
 * Runs an outgoing and an incoming scene side by side, retaining both and passing enter, exit,
 * cleanup and physics steps on to them. Event dispatch is off from onEnter() until onExit().
 * finish() acts once and asks the director to replace this scene with the incoming one.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
  auto* t = new TransitionScene();
  if (t->initWithDuration(duration, scene)) return static_cast<TransitionScene*>(t->autorelease());
  delete t;
  return nullptr;
}

TransitionScene::~TransitionScene() {
  if (inScene_) inScene_->release();
  if (outScene_) outScene_->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
  if (scene == nullptr) {
    log("TransitionScene: no incoming scene");
    return false;
  }
  if (!Scene::init()) return false;
  // Negative durations become 0, and so does NaN, because its comparison is false.
  duration_ = duration > 0.f ? duration : 0.f;
  inScene_ = scene;
  inScene_->retain();
  return true;
}

void TransitionScene::setOutScene(Scene* scene) {
  // Retaining first keeps the scene alive when the same one is set again.
  if (scene) scene->retain();
  if (outScene_) outScene_->release();
  outScene_ = scene;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  if (EventDispatcher* d = getEventDispatcher()) d->setEnabled(false);
  if (outScene_) outScene_->onExitTransitionDidStart();
  inScene_->onEnter();
}

void TransitionScene::onExit() {
  Scene::onExit();
  if (EventDispatcher* d = getEventDispatcher()) d->setEnabled(true);
  if (outScene_ && outScene_->isRunning()) outScene_->onExit();
  // Once handedOver_ is set, the incoming scene outlives this one and must not be exited here.
  if (!handedOver_ && inScene_->isRunning()) {
    inScene_->onExitTransitionDidStart();
    inScene_->onExit();
  }
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (outScene_) outScene_->cleanup();
  if (!handedOver_) inScene_->cleanup();
}

void TransitionScene::stepPhysics(float dt) {
  if (outScene_) outScene_->stepPhysics(dt);
  inScene_->stepPhysics(dt);
}

void TransitionScene::finish() {
  if (done_) return;
  done_ = true;
  inScene_->setVisible(true);
  if (outScene_) outScene_->setVisible(false);
  Director::getInstance()->replaceScene(inScene_);
}

}  // namespace engine
