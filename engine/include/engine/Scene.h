#pragma once
// The root of a node tree the director runs: screen-sized, placed by its lower-left corner.

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;

  // Advances the scene's physics world by one frame step and syncs nodes with their bodies;
  // does nothing for a scene without physics.
  virtual void stepPhysics(float dt);
};

}  // namespace engine
