#pragma once
// A scene with its own physics world, stepped once a frame in the director's physics phase.

#include <memory>

#include "engine/scene/Scene.h"

namespace engine {

class PhysicsWorld;

class PhysicsScene : public Scene {
 public:
  static PhysicsScene* create();
  PhysicsScene();
  ~PhysicsScene() override;
  bool init() override;

  PhysicsWorld* getPhysicsWorld() const override { return world_.get(); }
  void stepPhysics(float dt) override;

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
