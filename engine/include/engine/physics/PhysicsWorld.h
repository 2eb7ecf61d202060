#pragma once
// The simulation of one physics scene: gravity, the bodies of the nodes on its stage, and the
// fixed step the director runs once a frame (the scene's stepPhysics hook). Between steps it
// carries node moves (actions, code) to the bodies and body moves back to the nodes.

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Node;
class PhysicsBody;
class PhysicsShape;
class Scene;

class PhysicsWorld {
 public:
  static constexpr int DEBUGDRAW_NONE = 0;
  static constexpr int DEBUGDRAW_ALL = 0xF;

  // The world of the physics scene that `node` is (or is in), or null.
  static PhysicsWorld* of(const Node* node);

  explicit PhysicsWorld(Scene* scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene* getScene() const { return scene_; }

  // Settable at any time, zero included; non-finite values are refused with a log line.
  void setGravity(const Vec2& gravity);
  Vec2 getGravity() const { return gravity_; }
  // Debug drawing is kept as a flag; the renderer draws no shapes.
  void setDebugDrawMask(int mask) { debugDrawMask_ = mask; }
  int getDebugDrawMask() const { return debugDrawMask_; }

  // Bodies in this world, in the order they joined.
  const std::vector<PhysicsBody*>& getAllBodies() const { return bodies_; }
  PhysicsBody* getBody(int tag) const;
  // Takes every body out of the world. Safe at any time, also from a contact callback (it then
  // happens right after the step).
  void removeAllBodies();
  void removeBody(PhysicsBody* body);

  // One fixed step of `dt` seconds: node moves to bodies, simulate, contacts, bodies to nodes.
  void step(float dt);

  // Used by bodies and their nodes; not for app code.
  void addBody(PhysicsBody* body);
  void bodyChanged(PhysicsBody* body);
  bool isLocked() const { return locked_; }
  // Runs `job` now, or right after the step when called from inside it.
  void runWhenUnlocked(std::function<void()> job);

  struct Impl;

 private:
  void insertIntoSpace(PhysicsBody* body);
  void takeOutOfSpace(PhysicsBody* body);
  void detach(PhysicsBody* body);
  void syncNodeToBody(PhysicsBody* body, bool force);
  void syncBodyToNode(PhysicsBody* body);
  void buildGeometry(PhysicsBody* body, PhysicsShape* shape, const Vec2& scale);
  void runDeferred();
  void flushSeparations();

  Scene* scene_;
  Vec2 gravity_{0.f, -98.f};
  int debugDrawMask_ = DEBUGDRAW_NONE;
  std::vector<PhysicsBody*> bodies_;  // retained while in the world
  bool locked_ = false;
  bool tearingDown_ = false;
  std::vector<std::function<void()>> deferred_;
  std::unique_ptr<Impl> impl_;

  friend struct PhysicsWorldCallbacks;
};

}  // namespace engine
