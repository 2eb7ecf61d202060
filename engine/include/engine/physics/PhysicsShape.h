#pragma once
// One piece of a body's outline (circle, box, polygon, edge segment or edge box) with its
// material, offset and the masks that decide what it collides with and reports contacts for.
// The outline is kept at the size it was made with; the world builds the simulated geometry
// from it times the node's scale.

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class PhysicsShape : public Ref {
 public:
  enum class Type { CIRCLE, BOX, POLYGON, EDGESEGMENT, EDGEBOX };

  // Each returns null (with a log line) for a degenerate outline: a non-positive or non-finite
  // radius or size, fewer than three distinct points, or a polygon without area.
  static PhysicsShape* createCircle(float radius, const PhysicsMaterial& material = {},
                                    const Vec2& offset = Vec2::ZERO);
  static PhysicsShape* createBox(const Size& size, const PhysicsMaterial& material = {},
                                 const Vec2& offset = Vec2::ZERO);
  // The convex hull of the points is used.
  static PhysicsShape* createPolygon(const Vec2* points, int count,
                                     const PhysicsMaterial& material = {},
                                     const Vec2& offset = Vec2::ZERO);
  static PhysicsShape* createEdgeSegment(const Vec2& a, const Vec2& b,
                                         const PhysicsMaterial& material = {}, float border = 1.f);
  // Four segments around a box of `size` centred on the offset; the border is their width.
  static PhysicsShape* createEdgeBox(const Size& size, const PhysicsMaterial& material = {},
                                     float border = 1.f, const Vec2& offset = Vec2::ZERO);

  PhysicsShape() = default;
  ~PhysicsShape() override;

  Type getType() const { return type_; }
  PhysicsBody* getBody() const { return body_; }

  const PhysicsMaterial& getMaterial() const { return material_; }
  void setMaterial(const PhysicsMaterial& material);
  void setRestitution(float restitution);
  void setFriction(float friction);
  // Changes the shape's share of a derived body mass.
  void setDensity(float density);
  float getRestitution() const { return material_.restitution; }
  float getFriction() const { return material_.friction; }
  float getDensity() const { return material_.density; }

  Vec2 getOffset() const { return offset_; }
  // Area of the outline as made (edges have none).
  float getArea() const { return area_; }
  bool isEdge() const { return type_ == Type::EDGESEGMENT || type_ == Type::EDGEBOX; }

  // Two shapes collide when each one's category meets the other's collision mask; a contact
  // event fires when either one's category meets the other's contact-test mask.
  void setCategoryBitmask(uint32_t mask) { category_ = mask; }
  uint32_t getCategoryBitmask() const { return category_; }
  void setCollisionBitmask(uint32_t mask) { collision_ = mask; }
  uint32_t getCollisionBitmask() const { return collision_; }
  void setContactTestBitmask(uint32_t mask) { contactTest_ = mask; }
  uint32_t getContactTestBitmask() const { return contactTest_; }
  // Shapes of one non-zero group always collide when it is positive and never when negative,
  // whatever their masks say.
  void setGroup(int group) { group_ = group; }
  int getGroup() const { return group_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // Outline points as made: circle centre, box and polygon corners, segment ends.
  const std::vector<Vec2>& getPoints() const { return points_; }
  float getRadius() const { return radius_; }

  // Simulation objects of the world; opaque outside the physics sources.
  struct Native;
  Native* native() const { return native_; }

 private:
  friend class PhysicsBody;
  friend class PhysicsWorld;
  static PhysicsShape* make(Type type, std::vector<Vec2> points, float radius,
                            const PhysicsMaterial& material, const Vec2& offset);
  void applyMaterial();
  bool initOutline(Type type, std::vector<Vec2> points, float radius, const PhysicsMaterial& m,
                   const Vec2& offset);
  // Moment of the outline for `mass` about the body's origin.
  double momentFor(double mass) const;

  Type type_ = Type::CIRCLE;
  PhysicsBody* body_ = nullptr;  // not retained: the body owns its shapes
  PhysicsMaterial material_;
  Vec2 offset_;
  std::vector<Vec2> points_;
  float radius_ = 0.f;  // circle radius, or the half width of an edge
  float area_ = 0.f;
  uint32_t category_ = 0xFFFFFFFFu;
  uint32_t collision_ = 0xFFFFFFFFu;
  uint32_t contactTest_ = 0u;
  int group_ = 0;
  int tag_ = 0;
  Native* native_ = nullptr;
};

}  // namespace engine
