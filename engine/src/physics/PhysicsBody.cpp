/*
 * Wraps a Chipmunk body with its shapes, mass, filters and link to a node. The wrapper keeps its
 * own mass, type and masks and pushes them to the native body or the shapes when they change.
 * Changes to the simulated geometry go to the world through bodyChanged, and a type change asked
 * for during a step waits until the world unlocks. A body reaches a world through the hidden
 * holder child that setPhysicsBody adds to the node.
 */
#include "engine/physics/PhysicsBody.h"

#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "physics/PhysicsBodyHolder.h"
#include "physics/PhysicsNative.h"

namespace engine {

namespace {

// Gravity off: integrate as if the world had none.
void velocityWithoutGravity(cpBody* body, cpVect /*gravity*/, cpFloat damping, cpFloat dt) {
  cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

bool finite(const Vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

PhysicsBody* withShape(PhysicsShape* shape) {
  if (!shape) return nullptr;
  PhysicsBody* body = PhysicsBody::create();
  body->addShape(shape);
  return body;
}

}  // namespace

PhysicsBody* PhysicsBody::create() {
  return createAutoreleased<PhysicsBody>();
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
  return withShape(PhysicsShape::createCircle(radius, material, offset));
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
  return withShape(PhysicsShape::createBox(size, material, offset));
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count,
                                        const PhysicsMaterial& material, const Vec2& offset) {
  return withShape(PhysicsShape::createPolygon(points, count, material, offset));
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b,
                                            const PhysicsMaterial& material, float border) {
  PhysicsBody* body = withShape(PhysicsShape::createEdgeSegment(a, b, material, border));
  if (body) body->setDynamic(false);
  return body;
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                        float border, const Vec2& offset) {
  PhysicsBody* body = withShape(PhysicsShape::createEdgeBox(size, material, border, offset));
  if (body) body->setDynamic(false);
  return body;
}

PhysicsBody::PhysicsBody() = default;

// Shapes may outlive the body when others retain them, so their back pointer is cleared first. The
// world retains the bodies it holds, so this runs only after the body has left the space.
PhysicsBody::~PhysicsBody() {
  for (PhysicsShape* s : shapes_) {
    s->body_ = nullptr;
    s->release();
  }
  if (native_) {
    if (native_->body) cpBodyFree(native_->body);
    delete native_;
  }
}

bool PhysicsBody::init() {
  native_ = new Native();
  // A mass and moment of 1 keep the dynamic body valid until refreshMass sets real ones.
  native_->body = cpBodyNew(1.0, 1.0);
  cpBodySetUserData(native_->body, this);
  return true;
}

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape) {
  if (!shape) return nullptr;
  if (shape->body_ == this) return shape;
  if (shape->body_) {
    log("PhysicsBody: a shape belongs to one body only");
    return nullptr;
  }
  shape->retain();
  shape->body_ = this;
  // The body's filters overwrite the shape's own, so masks for a single shape must be set after
  // this call.
  shape->setCategoryBitmask(category_);
  shape->setCollisionBitmask(collision_);
  shape->setContactTestBitmask(contactTest_);
  shape->setGroup(group_);
  shapes_.push_back(shape);
  refreshMass();
  if (world_) world_->bodyChanged(this);
  return shape;
}

// Derives mass from density times area and moment from the shapes, unless setMass or setMoment
// fixed them. For example, areas 100 and 300 with density 1 give mass 400; after setMass(8) the
// shares are 8 * 100 / 400 = 2 and 8 * 300 / 400 = 6, and momentFor turns each share into its part
// of the moment.
void PhysicsBody::refreshMass() {
  double totalArea = 0.0, derivedMass = 0.0;
  for (PhysicsShape* s : shapes_) {
    totalArea += s->getArea();
    derivedMass += static_cast<double>(s->getDensity()) * s->getArea();
  }
  // Chipmunk aborts on a dynamic body without a positive, finite mass or moment, so a body
  // without density (edges, or shapes that leave the mass to the body) falls back to mass 1.
  auto positive = [](double v, float fallback) {
    auto f = static_cast<float>(v);
    return f > 0.f && std::isfinite(f) ? f : fallback;
  };
  if (!massSet_) mass_ = positive(derivedMass, 1.f);
  if (!momentSet_) {
    // Each shape carries the share of the mass its area gives it (equal shares for edges).
    double moment = 0.0;
    for (PhysicsShape* s : shapes_) {
      double share = totalArea > 0.0 ? mass_ * s->getArea() / totalArea
                                     : mass_ / static_cast<double>(shapes_.size());
      moment += s->momentFor(share);
    }
    moment_ = positive(moment, mass_);
  }
  // A static body has infinite mass in Chipmunk, so the values are only stored here and are
  // applied when applyType makes it dynamic.
  if (native_ && cpBodyGetType(native_->body) == CP_BODY_TYPE_DYNAMIC) {
    cpBodySetMass(native_->body, mass_);
    cpBodySetMoment(native_->body, moment_);
  }
}

Vec2 PhysicsBody::getPosition() const {
  return fromCp(cpBodyGetPosition(native_->body));
}

// Chipmunk counts radians counter-clockwise and nodes count degrees clockwise, so an angle of pi /
// 2 returns -90.
float PhysicsBody::getRotation() const {
  return static_cast<float>(-cpBodyGetAngle(native_->body) * 180.0 / M_PI);
}

void PhysicsBody::setDynamic(bool dynamic) {
  if (dynamic_ == dynamic) return;
  // The new value counts at once for setVelocity and applyImpulse, even when the native type
  // follows later.
  dynamic_ = dynamic;
  if (world_ && world_->isLocked()) {
    // The kind of a body in the space may not change during the step.
    retain();
    world_->runWhenUnlocked([this] {
      applyType();
      release();
    });
    return;
  }
  applyType();
}

void PhysicsBody::applyType() {
  // Compared with the native type because several changes may be queued in one step; the first job
  // applies the latest value and the rest find nothing to do.
  bool isDynamicNow = cpBodyGetType(native_->body) == CP_BODY_TYPE_DYNAMIC;
  if (isDynamicNow == dynamic_) return;
  cpBodySetType(native_->body, dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC);
  if (dynamic_) {
    // Chipmunk resets mass and moment when the type changes, so the stored ones must be applied
    // again.
    refreshMass();
    cpBodySetVelocityUpdateFunc(native_->body,
                                gravityEnabled_ ? cpBodyUpdateVelocity : velocityWithoutGravity);
  }
}

void PhysicsBody::setGravityEnable(bool enable) {
  gravityEnabled_ = enable;
  cpBodySetVelocityUpdateFunc(native_->body,
                              enable ? cpBodyUpdateVelocity : velocityWithoutGravity);
}

void PhysicsBody::setMass(float mass) {
  if (!(mass > 0.f) || !std::isfinite(mass)) {
    log("PhysicsBody::setMass: refused %g", static_cast<double>(mass));
    return;
  }
  // From now on density no longer affects the mass, but a derived moment is still recomputed from
  // the new mass.
  massSet_ = true;
  mass_ = mass;
  refreshMass();
}

float PhysicsBody::getMass() const {
  return mass_;
}

void PhysicsBody::setMoment(float moment) {
  if (!(moment > 0.f) || !std::isfinite(moment)) {
    log("PhysicsBody::setMoment: refused %g", static_cast<double>(moment));
    return;
  }
  momentSet_ = true;
  moment_ = moment;
  refreshMass();
}

float PhysicsBody::getMoment() const {
  return moment_;
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
  if (!finite(velocity)) {
    log("PhysicsBody::setVelocity: refused a non-finite velocity");
    return;
  }
  // On a static body the value is dropped, not kept for a later switch to dynamic.
  if (dynamic_) cpBodySetVelocity(native_->body, toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
  return fromCp(cpBodyGetVelocity(native_->body));
}

void PhysicsBody::setAngularVelocity(float omega) {
  if (!std::isfinite(omega)) {
    log("PhysicsBody::setAngularVelocity: refused a non-finite value");
    return;
  }
  if (dynamic_) cpBodySetAngularVelocity(native_->body, omega);
}

float PhysicsBody::getAngularVelocity() const {
  return static_cast<float>(cpBodyGetAngularVelocity(native_->body));
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
  if (!finite(impulse) || !finite(offset)) {
    log("PhysicsBody::applyImpulse: refused a non-finite impulse");
    return;
  }
  if (!dynamic_) return;
  // The offset is added to the world position without the body's rotation: position (100, 50) and
  // offset (0, 10) give the point (100, 60).
  cpVect at = cpvadd(cpBodyGetPosition(native_->body), toCp(offset));
  cpBodyApplyImpulseAtWorldPoint(native_->body, toCp(impulse), at);
}

void PhysicsBody::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A disabled body leaves the space but stays in the world's list, so enabling it can put it
  // back.
  if (world_) world_->bodyChanged(this);
}

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
  category_ = mask;
  for (PhysicsShape* s : shapes_) s->setCategoryBitmask(mask);
}

void PhysicsBody::setCollisionBitmask(uint32_t mask) {
  collision_ = mask;
  for (PhysicsShape* s : shapes_) s->setCollisionBitmask(mask);
}

void PhysicsBody::setContactTestBitmask(uint32_t mask) {
  contactTest_ = mask;
  for (PhysicsShape* s : shapes_) s->setContactTestBitmask(mask);
}

void PhysicsBody::setGroup(int group) {
  group_ = group;
  for (PhysicsShape* s : shapes_) s->setGroup(group);
}

void PhysicsBody::removeFromWorld() {
  if (world_) world_->removeBody(this);
}

// --- attaching to nodes -------------------------------------------------------------------

namespace {

PhysicsBodyHolder* holderOf(const Node* node) {
  if (!node) return nullptr;
  for (Node* child : node->getChildren()) {
    if (auto* holder = dynamic_cast<PhysicsBodyHolder*>(child)) return holder;
  }
  return nullptr;
}

}  // namespace

// Drops the node's old body first, then takes the new one away from its former node. A null body
// just detaches the old one.
void setPhysicsBody(Node* node, PhysicsBody* body) {
  if (!node) return;
  PhysicsBodyHolder* old = holderOf(node);
  if (old && old->getBody() == body) return;
  if (body) body->retain();  // keep it alive while it moves between nodes
  if (old) node->removeChild(old, true);
  if (body) {
    if (body->getNode()) setPhysicsBody(body->getNode(), nullptr);
    auto* holder = new PhysicsBodyHolder(body);
    // Set after the old holders are gone, because their destructor clears node_, and before
    // addChild, because entering the stage adds the body to the world and bodyChanged needs a
    // node.
    body->node_ = node;
    // Past any addChild override (a scroll view forwards children to its container).
    node->Node::addChild(holder, INT_MIN);
    // The node now keeps the holder and the holder keeps the body, so both local references are
    // dropped.
    holder->release();
    body->release();
  }
}

PhysicsBody* getPhysicsBody(const Node* node) {
  PhysicsBodyHolder* holder = holderOf(node);
  return holder ? holder->getBody() : nullptr;
}

}  // namespace engine
