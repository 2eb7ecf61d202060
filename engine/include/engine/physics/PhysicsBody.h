#pragma once
// A rigid body made of shapes, attached to one node. It joins the physics world of the scene
// its node enters and leaves it when the node leaves the stage; each step the world moves the
// body to where the node was put and the node to where the body went. Velocities and impulses
// given before the body is in a world still count once it is.

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class Node;
class PhysicsWorld;

class PhysicsBody : public Ref {
 public:
  // An empty dynamic body; without shapes it keeps mass 1 and moment 1 unless they are set.
  static PhysicsBody* create();
  static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {},
                                   const Vec2& offset = Vec2::ZERO);
  static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = {},
                                const Vec2& offset = Vec2::ZERO);
  static PhysicsBody* createPolygon(const Vec2* points, int count,
                                    const PhysicsMaterial& material = {},
                                    const Vec2& offset = Vec2::ZERO);
  // Edge bodies are static.
  static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                        const PhysicsMaterial& material = {}, float border = 1.f);
  static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = {},
                                    float border = 1.f, const Vec2& offset = Vec2::ZERO);

  PhysicsBody();
  ~PhysicsBody() override;
  bool init();

  // --- shapes ---------------------------------------------------------------------------------
  // Retains the shape; null is ignored. A derived mass and moment grow with it.
  PhysicsShape* addShape(PhysicsShape* shape);
  const std::vector<PhysicsShape*>& getShapes() const { return shapes_; }
  PhysicsShape* getFirstShape() const { return shapes_.empty() ? nullptr : shapes_.front(); }

  // --- where it lives -------------------------------------------------------------------------
  Node* getNode() const { return node_; }
  PhysicsWorld* getWorld() const { return world_; }
  // Position of the body's origin (its node's position point) and its angle, in scene points
  // and degrees clockwise.
  Vec2 getPosition() const;
  float getRotation() const;

  // --- kind and mass --------------------------------------------------------------------------
  void setDynamic(bool dynamic);
  bool isDynamic() const { return dynamic_; }
  void setGravityEnable(bool enable);
  bool isGravityEnabled() const { return gravityEnabled_; }
  // Mass and moment are derived from the shapes (density x area) until they are set. Values
  // that are not positive and finite are refused with a log line.
  void setMass(float mass);
  float getMass() const;
  void setMoment(float moment);
  float getMoment() const;

  // --- motion ---------------------------------------------------------------------------------
  void setVelocity(const Vec2& velocity);
  Vec2 getVelocity() const;
  // Radians per second, counter-clockwise positive.
  void setAngularVelocity(float omega);
  float getAngularVelocity() const;
  // An impulse in scene axes at `offset` from the body's origin (scene axes as well).
  void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);

  // A disabled body stays with its node and world but takes no part in the simulation.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // --- masks, for every shape (present and later) ---------------------------------------------
  void setCategoryBitmask(uint32_t mask);
  uint32_t getCategoryBitmask() const { return category_; }
  void setCollisionBitmask(uint32_t mask);
  uint32_t getCollisionBitmask() const { return collision_; }
  void setContactTestBitmask(uint32_t mask);
  uint32_t getContactTestBitmask() const { return contactTest_; }
  void setGroup(int group);
  int getGroup() const { return group_; }

  // Leaves the world it is in (it stays attached to its node until the node re-enters).
  void removeFromWorld();

  // Simulation object of the world; opaque outside the physics sources.
  struct Native;
  Native* native() const { return native_; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsBodyHolder;
  friend class PhysicsShape;
  friend void setPhysicsBody(Node* node, PhysicsBody* body);
  void refreshMass();
  void applyType();

  std::vector<PhysicsShape*> shapes_;  // retained
  Node* node_ = nullptr;               // set while attached (not retained)
  PhysicsWorld* world_ = nullptr;      // set while the node is in a physics scene
  bool dynamic_ = true;
  bool gravityEnabled_ = true;
  bool enabled_ = true;
  bool massSet_ = false;
  bool momentSet_ = false;
  float mass_ = 1.f;
  float moment_ = 1.f;
  int tag_ = 0;
  uint32_t category_ = 0xFFFFFFFFu;
  uint32_t collision_ = 0xFFFFFFFFu;
  uint32_t contactTest_ = 0u;
  int group_ = 0;
  Native* native_ = nullptr;
};

// Attaches `body` to `node`, replacing any body it had (null detaches). The body follows the
// node from then on: it enters the world of the node's physics scene whenever the node is on
// stage, and is removed with the node.
void setPhysicsBody(Node* node, PhysicsBody* body);
// The body attached to `node`, or null.
PhysicsBody* getPhysicsBody(const Node* node);

}  // namespace engine
