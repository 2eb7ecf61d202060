/*
 * Runs the Chipmunk space of a scene and keeps nodes and bodies in line with each other. A step
 * first carries moved node poses to the bodies, then advances the space, writes dynamic bodies
 * back to their nodes and dispatches separation events. While the space is stepping, locked_ is
 * set and changes to its contents wait in deferred_. Begin events are dispatched inside the step
 * because their result decides the collision. bodies_ holds one reference to each member, and
 * native_->inSpace tells whether that member is being simulated.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"
#include "physics/PhysicsNative.h"

#include <chipmunk/chipmunk_unsafe.h>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Smallest scale the simulated geometry is built with, so that a node shrunk to nothing (a pop
// that starts at scale 0) still gives Chipmunk a valid shape.
constexpr float kMinScale = 1e-3f;

struct NodePose {
  Vec2 position;     // scene points
  float angle = 0;   // degrees clockwise
  Vec2 scale{1, 1};  // product of the scales along the parent chain
};

// Rotations add up along the chain: a node at 30 under a parent at 45 has 75 degrees.
float sumOfRotations(const Node* node) {
  float sum = 0.f;
  for (const Node* n = node; n; n = n->getParent()) sum += n->getRotation();
  return sum;
}

NodePose poseOf(const Node* node) {
  NodePose pose;
  const Node* parent = node->getParent();
  pose.position = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
  pose.angle = sumOfRotations(node);
  for (const Node* n = node; n; n = n->getParent()) {
    pose.scale.x *= n->getScaleX();
    pose.scale.y *= n->getScaleY();
  }
  return pose;
}

// Keeps the sign so mirroring survives: 0 becomes 0.001 and -0.0004 becomes -0.001.
float clampScale(float s) {
  if (std::fabs(s) >= kMinScale) return s;
  return s < 0.f ? -kMinScale : kMinScale;
}

PhysicsShape* shapeOf(cpShape* s) {
  return static_cast<PhysicsShape*>(cpShapeGetUserData(s));
}

}  // namespace

struct PhysicsWorld::Impl {
  cpSpace* space = nullptr;
  struct Separation {
    PhysicsShape* a;
    PhysicsShape* b;
  };
  std::vector<Separation> separations;  // both bodies retained until delivered
};

// The Chipmunk collision callbacks, with access to the world.
struct PhysicsWorldCallbacks {
  // Decides whether a new pair collides and whether listeners hear of it. It runs inside
  // cpSpaceStep, so bodies that a listener adds or removes are dealt with after the step.
  static cpBool begin(cpArbiter* arb, cpSpace* /*space*/, cpDataPointer data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    CP_ARBITER_GET_SHAPES(arb, ca, cb);
    PhysicsShape* a = shapeOf(ca);
    PhysicsShape* b = shapeOf(cb);
    if (!a || !b || world->tearingDown_) return cpFalse;

    bool collide;
    // A shared non-zero group overrides the masks: 3 and 3 collide, -2 and -2 pass through each
    // other.
    if (a->getGroup() != 0 && a->getGroup() == b->getGroup()) {
      collide = a->getGroup() > 0;
    } else {
      // Both directions must agree: category 1 with collision 2 against category 2 with collision
      // 1 collides, but if the second one's collision mask is 4, then 1 & 4 is 0 and they pass.
      collide = (a->getCategoryBitmask() & b->getCollisionBitmask()) != 0 &&
                (b->getCategoryBitmask() & a->getCollisionBitmask()) != 0;
    }
    // One direction is enough here, and a pair that does not collide can still be reported.
    bool notify = (a->getCategoryBitmask() & b->getContactTestBitmask()) != 0 ||
                  (b->getCategoryBitmask() & a->getContactTestBitmask()) != 0;
    if (!notify) return collide ? cpTrue : cpFalse;

    // Remember that this pair was reported, so that its separation is reported too.
    cpArbiterSetUserData(arb, world);
    PhysicsContact contact(a, b, PhysicsContact::EventCode::BEGIN, world);
    if (Director* director = Director::peekInstance()) {
      director->getEventDispatcher()->dispatchEvent(&contact);
    }
    // A listener can stop a collision but cannot force one the filters ruled out. On false
    // Chipmunk ignores the pair until it separates.
    return collide && contact.getResult() ? cpTrue : cpFalse;
  }

  // May run during a step or when a shape is taken out of the space, so the event is queued for
  // flushSeparations. Only pairs marked in begin are queued.
  static void separate(cpArbiter* arb, cpSpace* /*space*/, cpDataPointer data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    if (cpArbiterGetUserData(arb) != world || world->tearingDown_) return;
    cpArbiterSetUserData(arb, nullptr);
    CP_ARBITER_GET_SHAPES(arb, ca, cb);
    PhysicsShape* a = shapeOf(ca);
    PhysicsShape* b = shapeOf(cb);
    if (!a || !b || !a->getBody() || !b->getBody()) return;
    a->getBody()->retain();
    b->getBody()->retain();
    world->impl_->separations.push_back({a, b});
  }
};

// Looks from the node upwards, the node included, and gives null outside a physics scene.
PhysicsWorld* PhysicsWorld::of(const Node* node) {
  for (const Node* n = node; n; n = n->getParent()) {
    if (auto* scene = dynamic_cast<const PhysicsScene*>(n)) return scene->getPhysicsWorld();
  }
  return nullptr;
}

PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
  impl_->space = cpSpaceNew();
  cpSpaceSetGravity(impl_->space, toCp(gravity_));
  cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(impl_->space);
  handler->beginFunc = &PhysicsWorldCallbacks::begin;
  handler->separateFunc = &PhysicsWorldCallbacks::separate;
  handler->userData = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Queued jobs hold references to bodies; let them finish before everything goes.
  runDeferred();
  // Set before shapes leave the space, since their removal calls separate, which must not queue
  // more pairs now.
  tearingDown_ = true;
  std::vector<PhysicsBody*> bodies;
  bodies.swap(bodies_);
  for (PhysicsBody* body : bodies) {
    takeOutOfSpace(body);
    body->world_ = nullptr;
    body->native_->pendingRemoval = false;
    body->release();
  }
  for (auto& s : impl_->separations) {
    s.a->getBody()->release();
    s.b->getBody()->release();
  }
  impl_->separations.clear();
  cpSpaceFree(impl_->space);
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
    log("PhysicsWorld::setGravity: refused a non-finite gravity");
    return;
  }
  gravity_ = gravity;
  cpSpaceSetGravity(impl_->space, toCp(gravity));
}

PhysicsBody* PhysicsWorld::getBody(int tag) const {
  for (PhysicsBody* body : bodies_) {
    if (body->getTag() == tag) return body;
  }
  return nullptr;
}

void PhysicsWorld::runWhenUnlocked(std::function<void()> job) {
  if (locked_) {
    deferred_.push_back(std::move(job));
  } else {
    job();
  }
}

void PhysicsWorld::runDeferred() {
  // Jobs may queue more jobs; run until none are left.
  while (!deferred_.empty()) {
    std::vector<std::function<void()>> jobs;
    jobs.swap(deferred_);
    for (auto& job : jobs) job();
  }
}

// The caller must hold a reference, as leaving another world drops the one that world had.
void PhysicsWorld::addBody(PhysicsBody* body) {
  if (!body || tearingDown_) return;
  if (body->world_ == this) {
    // Cancels a removal that removeBody queued earlier in the same step.
    body->native_->pendingRemoval = false;
    bodyChanged(body);
    return;
  }
  if (body->world_) body->world_->detach(body);
  body->retain();
  bodies_.push_back(body);
  body->world_ = this;
  body->native_->pendingRemoval = false;
  bodyChanged(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
  if (!body || body->world_ != this) return;
  if (locked_) {
    body->native_->pendingRemoval = true;
    deferred_.push_back([this, body] {
      if (body->world_ == this && body->native_->pendingRemoval) detach(body);
    });
    return;
  }
  detach(body);
}

void PhysicsWorld::removeAllBodies() {
  if (locked_) {
    for (PhysicsBody* body : bodies_) body->native_->pendingRemoval = true;
    deferred_.push_back([this] { removeAllBodies(); });
    return;
  }
  // Copied because detach erases from bodies_.
  std::vector<PhysicsBody*> bodies = bodies_;
  for (PhysicsBody* body : bodies) detach(body);
}

void PhysicsWorld::detach(PhysicsBody* body) {
  auto it = std::find(bodies_.begin(), bodies_.end(), body);
  if (it == bodies_.end()) return;
  takeOutOfSpace(body);
  bodies_.erase(it);
  body->world_ = nullptr;
  body->native_->pendingRemoval = false;
  body->release();
}

// Brings the space in line with the body, which is simulated only while it is enabled, attached to
// a node and not waiting for removal.
void PhysicsWorld::bodyChanged(PhysicsBody* body) {
  if (body->world_ != this) return;
  if (locked_) {
    body->retain();
    deferred_.push_back([this, body] {
      bodyChanged(body);
      body->release();
    });
    return;
  }
  bool wanted = body->isEnabled() && body->getNode() && !body->native_->pendingRemoval;
  if (wanted && body->native_->inSpace) {
    // New shapes: rebuild the simulated geometry.
    takeOutOfSpace(body);
  }
  if (wanted) {
    insertIntoSpace(body);
  } else {
    takeOutOfSpace(body);
  }
}

void PhysicsWorld::insertIntoSpace(PhysicsBody* body) {
  PhysicsBody::Native* nb = body->native_;
  if (nb->inSpace) return;
  cpSpaceAddBody(impl_->space, nb->body);
  // Set before the sync, which returns early for a body outside the space; the forced sync also
  // builds the shapes.
  nb->inSpace = true;
  syncNodeToBody(body, true);
}

void PhysicsWorld::takeOutOfSpace(PhysicsBody* body) {
  PhysicsBody::Native* nb = body->native_;
  if (!nb->inSpace) return;
  // Shapes go before their body, and the cleared list makes the next buildGeometry create new
  // ones.
  for (PhysicsShape* shape : body->getShapes()) {
    for (cpShape* s : shape->native_->shapes) {
      cpSpaceRemoveShape(impl_->space, s);
      cpShapeFree(s);
    }
    shape->native_->shapes.clear();
  }
  cpSpaceRemoveBody(impl_->space, nb->body);
  nb->inSpace = false;
}

// Carries the node's pose to the body if it changed since the last exchange or force is set.
// Velocity is left alone.
void PhysicsWorld::syncNodeToBody(PhysicsBody* body, bool force) {
  Node* node = body->getNode();
  PhysicsBody::Native* nb = body->native_;
  if (!node || !nb->inSpace) return;
  NodePose pose = poseOf(node);
  bool isStatic = cpBodyGetType(nb->body) == CP_BODY_TYPE_STATIC;
  bool moved = force || pose.position != nb->lastNodePos || pose.angle != nb->lastNodeAngle;
  if (moved) {
    double angle = -pose.angle * kPi / 180.0;
    cpBodySetPosition(nb->body, toCp(pose.position));
    cpBodySetAngle(nb->body, angle);
    nb->lastNodePos = pose.position;
    nb->lastNodeAngle = pose.angle;
    // Recorded too, so that a body the step does not move causes no write back to the node.
    nb->lastBodyPos = pose.position;
    nb->lastBodyAngle = angle;
  }
  Vec2 scale{clampScale(pose.scale.x), clampScale(pose.scale.y)};
  bool rebuild = force || scale != nb->builtScale;
  if (rebuild) {
    for (PhysicsShape* shape : body->getShapes()) buildGeometry(body, shape, scale);
    nb->builtScale = scale;
    cpSpaceReindexShapesForBody(impl_->space, nb->body);
  } else if (moved && isStatic) {
    // Chipmunk does not refresh static shapes by itself during a step, so a moved static body must
    // be reindexed.
    cpSpaceReindexShapesForBody(impl_->space, nb->body);
  }
}

void PhysicsWorld::buildGeometry(PhysicsBody* body, PhysicsShape* shape, const Vec2& scale) {
  cpBody* cb = body->native_->body;
  auto scaled = [&](const Vec2& p) {
    // Offset first, then scale: point (1, 0) with offset (2, 0) at scale 2 lands at (6, 0).
    Vec2 q = p + shape->getOffset();
    return cpv(q.x * scale.x, q.y * scale.y);
  };
  const std::vector<Vec2>& pts = shape->getPoints();
  std::vector<cpShape*>& out = shape->native_->shapes;
  // Shapes already in the space are reshaped in place, so touching pairs stay in contact and
  // report no new begin and separate while a node's scale animates.
  bool fresh = out.empty();
  switch (shape->getType()) {
    case PhysicsShape::Type::CIRCLE: {
      // A circle cannot become an ellipse, so it takes the mean scale: radius 10 at scale (2, 1)
      // gives 15.
      double r = shape->getRadius() * (std::fabs(scale.x) + std::fabs(scale.y)) / 2.0;
      if (fresh) {
        out.push_back(cpCircleShapeNew(cb, r, scaled(Vec2::ZERO)));
      } else {
        cpCircleShapeSetRadius(out[0], r);
        cpCircleShapeSetOffset(out[0], scaled(Vec2::ZERO));
      }
      break;
    }
    case PhysicsShape::Type::BOX:
    case PhysicsShape::Type::POLYGON: {
      std::vector<cpVect> verts;
      for (const Vec2& p : pts) verts.push_back(scaled(p));
      int n = static_cast<int>(verts.size());
      if (fresh) {
        out.push_back(cpPolyShapeNew(cb, n, verts.data(), cpTransformIdentity, 0.0));
      } else {
        cpPolyShapeSetVerts(out[0], n, verts.data(), cpTransformIdentity);
      }
      break;
    }
    case PhysicsShape::Type::EDGESEGMENT:
      if (fresh) {
        // The border radius is not scaled with the node.
        out.push_back(cpSegmentShapeNew(cb, scaled(pts[0]), scaled(pts[1]), shape->getRadius()));
      } else {
        cpSegmentShapeSetEndpoints(out[0], scaled(pts[0]), scaled(pts[1]));
      }
      break;
    case PhysicsShape::Type::EDGEBOX:
      for (size_t i = 0; i < 4; ++i) {
        // Piece i stays side i, so the in-place branch can find it by index.
        cpVect a = scaled(pts[i]), b = scaled(pts[(i + 1) % 4]);
        if (fresh) {
          out.push_back(cpSegmentShapeNew(cb, a, b, shape->getRadius()));
        } else {
          cpSegmentShapeSetEndpoints(out[i], a, b);
        }
      }
      break;
  }
  if (fresh) {
    for (cpShape* s : out) {
      // Set before the shape joins the space, because the collision callbacks read it.
      cpShapeSetUserData(s, shape);
      cpSpaceAddShape(impl_->space, s);
    }
  }
  shape->applyMaterial();
}

void PhysicsWorld::syncBodyToNode(PhysicsBody* body) {
  Node* node = body->getNode();
  PhysicsBody::Native* nb = body->native_;
  // Static bodies follow their nodes and are never written back.
  if (!node || !nb->inSpace || cpBodyGetType(nb->body) != CP_BODY_TYPE_DYNAMIC) return;
  Vec2 position = fromCp(cpBodyGetPosition(nb->body));
  double angle = cpBodyGetAngle(nb->body);
  if (position == nb->lastBodyPos && angle == nb->lastBodyAngle) return;
  Node* parent = node->getParent();
  node->setPosition(parent ? parent->convertToNodeSpace(position) : position);
  float parentAngle = parent ? sumOfRotations(parent) : 0.f;
  // The parents' share is taken off: a body at -pi / 2 is at 90 degrees, and under a parent at 30
  // the node gets 60.
  node->setRotation(static_cast<float>(-angle * 180.0 / kPi) - parentAngle);
  nb->lastBodyPos = position;
  nb->lastBodyAngle = angle;
  // Read back from the node, since the conversion may round; otherwise the next step would take
  // the difference for a move of the node.
  NodePose pose = poseOf(node);
  nb->lastNodePos = pose.position;
  nb->lastNodeAngle = pose.angle;
}

// Runs after the step with the world unlocked, so listeners can change it directly. Pairs queued
// meanwhile wait for the next step.
void PhysicsWorld::flushSeparations() {
  std::vector<Impl::Separation> pending;
  pending.swap(impl_->separations);
  Director* director = Director::peekInstance();
  for (auto& s : pending) {
    if (director) {
      PhysicsContact contact(s.a, s.b, PhysicsContact::EventCode::SEPARATE, this);
      director->getEventDispatcher()->dispatchEvent(&contact);
    }
    s.a->getBody()->release();
    s.b->getBody()->release();
  }
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.f) || !std::isfinite(dt)) return;
  runDeferred();
  // Bodies may leave the world from inside the loops below (a node removed by a listener).
  std::vector<PhysicsBody*> bodies = bodies_;
  // Held until the loops end, as a removed body could otherwise be destroyed while still in this
  // list.
  for (PhysicsBody* body : bodies) body->retain();
  for (PhysicsBody* body : bodies) {
    if (body->world_ == this) syncNodeToBody(body, false);
  }
  locked_ = true;
  cpSpaceStep(impl_->space, dt);
  locked_ = false;
  // Comes before the poses are written back, so that bodies removed during the step are skipped by
  // the check below.
  runDeferred();
  for (PhysicsBody* body : bodies) {
    if (body->world_ == this) syncBodyToNode(body);
  }
  for (PhysicsBody* body : bodies) body->release();
  flushSeparations();
  runDeferred();
}

}  // namespace engine
