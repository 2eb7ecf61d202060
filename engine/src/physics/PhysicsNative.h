#pragma once
// The Chipmunk objects behind bodies and shapes, shared by the physics sources only.

#include <chipmunk/chipmunk.h>

#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

struct PhysicsShape::Native {
  std::vector<cpShape*> shapes;  // one per piece (an edge box has four)
};

struct PhysicsBody::Native {
  cpBody* body = nullptr;
  bool inSpace = false;
  bool pendingRemoval = false;
  // The node pose last carried to the body, and the body pose last carried to the node, so
  // that each step only moves what really moved.
  Vec2 lastNodePos;
  float lastNodeAngle = 0.f;  // degrees clockwise, in scene space
  Vec2 lastBodyPos;
  double lastBodyAngle = 0.0;  // radians counter-clockwise
  Vec2 builtScale{1.f, 1.f};   // node scale the simulated shapes were built for
};

inline cpVect toCp(const Vec2& v) {
  return cpv(v.x, v.y);
}
inline Vec2 fromCp(const cpVect& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

}  // namespace engine
