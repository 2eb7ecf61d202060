/*
 * Builds and checks the outlines that physics bodies collide with, and keeps their material. The
 * create functions turn their arguments into points, a radius and an offset and go through make to
 * initOutline, which refuses bad input, so the caller gets null instead of a half-built shape. The
 * simulated Chipmunk pieces are not made here; applyMaterial only updates those already held in
 * native_. The stored points leave out the offset, which momentFor adds back.
 */
#include "engine/physics/PhysicsShape.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "physics/PhysicsNative.h"

namespace engine {

namespace {

// How far an outline may reach from its body, in points: no page comes near it, and beyond it
// the physics library's collision tests lose their precision (far enough out they abort).
constexpr float kMaxReach = 1e6f;

bool finite(float v) {
  return std::isfinite(v);
}
bool finite(const Vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
bool withinReach(const Vec2& v) {
  return std::fabs(v.x) <= kMaxReach && std::fabs(v.y) <= kMaxReach;
}

// Infinity would pass the sign tests alone, hence the finite tests. Zero is accepted for all three
// values.
bool validMaterial(const PhysicsMaterial& m) {
  return finite(m.density) && finite(m.restitution) && finite(m.friction) && m.density >= 0.f &&
         m.restitution >= 0.f && m.friction >= 0.f;
}

}  // namespace

PhysicsShape* PhysicsShape::make(Type type, std::vector<Vec2> points, float radius,
                                 const PhysicsMaterial& material, const Vec2& offset) {
  auto* shape = new PhysicsShape();
  if (!shape->initOutline(type, std::move(points), radius, material, offset)) {
    // The shape is not in the autorelease pool yet, so it can be deleted directly; after
    // autorelease the pool would still hold the pointer.
    delete shape;
    return nullptr;
  }
  shape->autorelease();
  return shape;
}

PhysicsShape* PhysicsShape::createCircle(float radius, const PhysicsMaterial& material,
                                         const Vec2& offset) {
  return make(Type::CIRCLE, {}, radius, material, offset);
}

// A size of 0 x 10 needs no test here: its corners lie on one line, and initOutline refuses a hull
// without area.
PhysicsShape* PhysicsShape::createBox(const Size& size, const PhysicsMaterial& material,
                                      const Vec2& offset) {
  float w = size.width / 2.f, h = size.height / 2.f;
  return make(Type::BOX, {{-w, -h}, {w, -h}, {w, h}, {-w, h}}, 0.f, material, offset);
}

PhysicsShape* PhysicsShape::createPolygon(const Vec2* points, int count,
                                          const PhysicsMaterial& material, const Vec2& offset) {
  if (!points || count < 3) {
    log("PhysicsShape: refused a polygon of %d points", count);
    return nullptr;
  }
  return make(Type::POLYGON, std::vector<Vec2>(points, points + count), 0.f, material, offset);
}

// The ends are already in body coordinates, so the offset is zero. The border is the full
// thickness: 4 gives a radius of 2.
PhysicsShape* PhysicsShape::createEdgeSegment(const Vec2& a, const Vec2& b,
                                              const PhysicsMaterial& material, float border) {
  return make(Type::EDGESEGMENT, {a, b}, border / 2.f, material, Vec2::ZERO);
}

PhysicsShape* PhysicsShape::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                          float border, const Vec2& offset) {
  float w = size.width / 2.f, h = size.height / 2.f;
  // Tested here because initOutline checks no area for edge boxes. The negated comparisons also
  // refuse NaN.
  if (!(w > 0.f) || !(h > 0.f)) {
    log("PhysicsShape: refused an edge box of size %g x %g", static_cast<double>(size.width),
        static_cast<double>(size.height));
    return nullptr;
  }
  return make(Type::EDGEBOX, {{-w, -h}, {w, -h}, {w, h}, {-w, h}}, border / 2.f, material, offset);
}

// Replaces the material as a whole or not at all. The single-value setters come through here too,
// so they get the same check, the update of live pieces and the mass refresh that a new density
// needs.
void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
  if (!validMaterial(material)) {
    log("PhysicsShape: refused a non-finite or negative material");
    return;
  }
  material_ = material;
  applyMaterial();
  if (body_) body_->refreshMass();
}

void PhysicsShape::setRestitution(float restitution) {
  setMaterial({material_.density, restitution, material_.friction});
}

void PhysicsShape::setFriction(float friction) {
  setMaterial({material_.density, material_.restitution, friction});
}

void PhysicsShape::setDensity(float density) {
  setMaterial({density, material_.restitution, material_.friction});
}

// Density is not passed on here; it reaches the body through refreshMass in setMaterial.
void PhysicsShape::applyMaterial() {
  if (!native_) return;
  for (cpShape* s : native_->shapes) {
    cpShapeSetElasticity(s, material_.restitution);
    cpShapeSetFriction(s, material_.friction);
  }
}

PhysicsShape::~PhysicsShape() {
  // The world frees the simulated pieces when the body leaves it; a shape that was never in a
  // world has none.
  delete native_;
}

bool PhysicsShape::initOutline(Type type, std::vector<Vec2> points, float radius,
                               const PhysicsMaterial& m, const Vec2& offset) {
  if (!validMaterial(m) || !finite(offset) || !finite(radius) || radius < 0.f) {
    log("PhysicsShape: refused a shape with a non-finite or negative value");
    return false;
  }
  for (const Vec2& p : points) {
    if (!finite(p)) {
      log("PhysicsShape: refused a shape with a non-finite point");
      return false;
    }
  }
  bool near = radius <= kMaxReach && withinReach(offset);
  // Points are tested where they will sit relative to the body: x = 900000 with an offset of
  // 200000 lands at 1100000 and is refused.
  for (const Vec2& p : points) near = near && withinReach(p + offset);
  if (!near) {
    log("PhysicsShape: refused a shape reaching beyond %g points", static_cast<double>(kMaxReach));
    return false;
  }
  type_ = type;
  material_ = m;
  offset_ = offset;
  radius_ = radius;
  switch (type) {
    case Type::CIRCLE:
      // The general check above lets a zero radius through, because an edge without a border has
      // one; a circle needs more.
      if (radius <= 0.f) {
        log("PhysicsShape: refused a circle of radius %g", static_cast<double>(radius));
        return false;
      }
      area_ = static_cast<float>(cpAreaForCircle(0.0, radius));
      break;
    case Type::BOX:
    case Type::POLYGON: {
      std::vector<cpVect> in;
      for (const Vec2& p : points) in.push_back(toCp(p));
      // Chipmunk's hull routine writes at most one point per input point, but while it splits
      // the points it reads the one just past them, so the buffer holds one more.
      std::vector<cpVect> hull(in.size() + 1);
      // The hull drops inner and repeated points, so a concave outline is filled out to its convex
      // hull. Points on one line, such as (0,0), (1,0), (2,0), leave fewer than three and are
      // refused below.
      int n = in.empty()
                  ? 0
                  : cpConvexHull(static_cast<int>(in.size()), in.data(), hull.data(), nullptr, 0.0);
      double area = n >= 3 ? cpAreaForPoly(n, hull.data(), 0.0) : 0.0;
      if (n < 3 || !(area > 1e-6)) {
        log("PhysicsShape: refused a polygon without area");
        return false;
      }
      // From here on the hull replaces the caller's points, so the stored outline matches the area
      // computed from it.
      points.clear();
      for (int i = 0; i < n; ++i) points.push_back(fromCp(hull[static_cast<size_t>(i)]));
      area_ = static_cast<float>(area);
      break;
    }
    case Type::EDGESEGMENT:
      if (points.size() != 2 || points[0] == points[1]) {
        log("PhysicsShape: refused an edge segment of zero length");
        return false;
      }
      area_ = 0.f;
      break;
    case Type::EDGEBOX:
      if (points.size() != 4) return false;
      area_ = 0.f;
      break;
  }
  points_ = std::move(points);
  native_ = new Native();
  return true;
}

// The moment is taken about the body's origin, so the offset counts: a circle of mass 2 and radius
// 3 at offset (4,0) gives 2 * (9 / 2 + 16) = 41.
double PhysicsShape::momentFor(double mass) const {
  cpVect off = toCp(offset_);
  switch (type_) {
    case Type::CIRCLE:
      return cpMomentForCircle(mass, 0.0, radius_, off);
    case Type::BOX:
    case Type::POLYGON: {
      std::vector<cpVect> v;
      for (const Vec2& p : points_) v.push_back(toCp(p));
      return cpMomentForPoly(mass, static_cast<int>(v.size()), v.data(), off, 0.0);
    }
    case Type::EDGESEGMENT:
      return cpMomentForSegment(mass, toCp(points_[0] + offset_), toCp(points_[1] + offset_),
                                radius_);
    case Type::EDGEBOX: {
      double sum = 0.0;
      for (size_t i = 0; i < 4; ++i) {
        // Each side carries a quarter of the mass, whatever its length. The modulo closes the
        // outline: side 3 runs from point 3 back to point 0.
        sum += cpMomentForSegment(mass / 4.0, toCp(points_[i] + offset_),
                                  toCp(points_[(i + 1) % 4] + offset_), radius_);
      }
      return sum;
    }
  }
  return 0.0;
}

}  // namespace engine
