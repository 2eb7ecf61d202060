#pragma once
// The root of a node tree the director runs: screen-sized, placed by its lower-left corner.

#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
 public:
  static Scene* create();
  // A scene with its own physics world (a PhysicsScene).
  static Scene* createWithPhysics();
  bool init() override;

  // Advances the scene's physics world by one frame step and syncs nodes with their bodies;
  // does nothing for a scene without physics.
  virtual void stepPhysics(float dt);
  // The scene's physics world, or null for a scene without physics.
  virtual PhysicsWorld* getPhysicsWorld() const { return nullptr; }
};

}  // namespace engine
