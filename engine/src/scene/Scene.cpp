/*
 * Sets up a scene as large as the director's window size, positioned without regard to its centred
 * anchor, with a physics step that does nothing.
 */
#include "engine/scene/Scene.h"
#include "engine/physics/PhysicsScene.h"

#include "engine/director/Director.h"

namespace engine {

Scene* Scene::create() {
  return createAutoreleased<Scene>();
}

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

Scene* Scene::createWithPhysics() { return PhysicsScene::create(); }

void Scene::stepPhysics(float /*dt*/) {}

}  // namespace engine
