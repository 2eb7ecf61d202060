#pragma once
// The hidden child that ties a body to its node: it enters and leaves the stage with the node,
// so the body joins the world of the node's physics scene and leaves it with the node, and it
// dies with the node, so a destroyed node never leaves a body behind.

#include "engine/scene/Node.h"

namespace engine {

class PhysicsBody;

class PhysicsBodyHolder : public Node {
 public:
  static constexpr const char* NAME = "engine.PhysicsBody";

  explicit PhysicsBodyHolder(PhysicsBody* body);
  ~PhysicsBodyHolder() override;

  PhysicsBody* getBody() const { return body_; }
  void onEnter() override;
  void onExit() override;

 private:
  PhysicsBody* body_;  // retained
};

}  // namespace engine
