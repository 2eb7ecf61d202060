#pragma once
// Surface and mass properties of a physics shape. Restitution and friction of a touching pair
// combine as their products; mass is density times area unless the body's mass is set.

namespace engine {

struct PhysicsMaterial {
  float density = 0.1f;
  float restitution = 0.5f;
  float friction = 0.5f;

  constexpr PhysicsMaterial() = default;
  constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};

inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{0.1f, 0.5f, 0.5f};

}  // namespace engine
