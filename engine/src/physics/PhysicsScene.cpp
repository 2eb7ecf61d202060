#include "engine/physics/PhysicsScene.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsScene* PhysicsScene::create() {
  return createAutoreleased<PhysicsScene>();
}

PhysicsScene::PhysicsScene() = default;

// The world goes first, so the bodies of the children no longer point at it when they die.
PhysicsScene::~PhysicsScene() {
  world_.reset();
}

bool PhysicsScene::init() {
  if (!Scene::init()) return false;
  world_ = std::make_unique<PhysicsWorld>(this);
  return true;
}

void PhysicsScene::stepPhysics(float dt) {
  world_->step(dt);
}

}  // namespace engine
