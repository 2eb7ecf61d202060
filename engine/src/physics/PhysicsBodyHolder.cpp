/*
 * Adds the body to the nearest physics world when the holder enters the stage and takes it out on
 * exit or destruction.
 */
#include "physics/PhysicsBodyHolder.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsBodyHolder::PhysicsBodyHolder(PhysicsBody* body) : body_(body) {
  body_->retain();
  setName(NAME);
}

PhysicsBodyHolder::~PhysicsBodyHolder() {
  // Cleared before the body is released, since others may keep the body alive after this node is
  // gone.
  body_->node_ = nullptr;
  if (PhysicsWorld* world = body_->getWorld()) world->removeBody(body_);
  body_->release();
}

void PhysicsBodyHolder::onEnter() {
  Node::onEnter();
  if (PhysicsWorld* world = PhysicsWorld::of(getParent())) world->addBody(body_);
}

void PhysicsBodyHolder::onExit() {
  if (PhysicsWorld* world = body_->getWorld()) world->removeBody(body_);
  Node::onExit();
}

}  // namespace engine
