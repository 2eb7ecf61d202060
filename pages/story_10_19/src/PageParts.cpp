/*
 * Makes sprites from the drawing's path and sets bounce and friction on all shapes of a physics
 * body; an empty path gives null and a null body is ignored.
 */
#include "story_10_19/PageParts.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Sprite.h"

namespace page_parts {

engine::Sprite* drawingCopy(const std::string& path) {
  if (path.empty()) return nullptr;
  return engine::Sprite::create(path);
}

void setSurface(engine::PhysicsBody* body, float restitution, float friction) {
  if (!body) return;
  for (engine::PhysicsShape* shape : body->getShapes()) {
    shape->setRestitution(restitution);
    shape->setFriction(friction);
  }
}

}  // namespace page_parts
