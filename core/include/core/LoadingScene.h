#pragma once
// The bridge every change of screen goes through: an empty scene that, once it is on the stage,
// builds the target screen's scene and fades into it through white over 1 s. So the target is
// built only after the previous screen has left the stage and let go of its pictures.

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

// T needs a static createScene() that returns a new scene, not yet running.
template <class T>
class LoadingScene : public engine::Layer {
 public:
  // A new bridge scene holding one bridge layer; hand it straight to replaceScene.
  static engine::Scene* scene() {
    engine::Scene* s = engine::Scene::create();
    if (LoadingScene* layer = create()) s->addChild(layer);
    return s;
  }

  static LoadingScene* create() { return engine::createAutoreleased<LoadingScene>(); }

  void onEnterTransitionDidFinish() override {
    engine::Layer::onEnterTransitionDidFinish();
    if (built_) return;  // each bridge builds its target once, even if it enters again
    built_ = true;
    engine::Scene* target = T::createScene();
    if (!target) {
      // A screen whose set-up failed: stay on the empty bridge rather than fade into nothing.
      engine::log("LoadingScene: the target scene could not be built");
      return;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1.0f, target, engine::Color3B(255, 255, 255)));
  }

 private:
  bool built_ = false;
};
