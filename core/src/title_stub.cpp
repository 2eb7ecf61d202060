/*
 * Builds a scene with one layer that fills the visible area with white. If the layer cannot be
 * made, createScene() still returns its scene, only without it.
 */
#include "core/title_stub.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"

engine::Scene* title_stub::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (title_stub* layer = create()) scene->addChild(layer);
  return scene;
}

bool title_stub::init() {
  if (!engine::Layer::init()) return false;
  engine::Size size = engine::Director::getInstance()->getVisibleSize();
  engine::LayerColor* white =
      engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height);
  white->setName("title");
  addChild(white, 0);
  engine::log("title_stub: the title scene is not built yet");
  return true;
}
