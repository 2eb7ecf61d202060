/*
 * Reads named body descriptions from plist files and makes physics bodies from them on request.
 * addShapesWithFile runs each entry through readBody and readShape, so a bad entry is logged and
 * skipped at load time while the rest of the file still loads. bodies_ holds the descriptions by
 * name and namesByFile_ records which file owns each name; the two must change together, because
 * removing a file erases just the names listed under it. createBodyWithName builds a new body at
 * each call and leaves the description untouched.
 */
#include "engine/physics/PhysicsShapeCache.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/platform/FileUtils.h"
#include "physics/PlistValue.h"

namespace engine {

// One named body of a shape file, checked when the file is read so that making a body from it
// cannot fail halfway.
struct PhysicsShapeCache::BodyDef {
  // The initial values are what a shape gets for keys the file omits: density 0, the default
  // restitution and friction, every category and collision bit, and no contact test bits.
  struct Shape {
    bool circle = true;
    float radius = 0.f;
    std::vector<Vec2> vertices;
    Vec2 offset;
    PhysicsMaterial material{0.f, PHYSICSBODY_MATERIAL_DEFAULT.restitution,
                             PHYSICSBODY_MATERIAL_DEFAULT.friction};
    int group = 0;
    uint32_t category = 0xFFFFFFFFu;
    uint32_t collision = 0xFFFFFFFFu;
    uint32_t contactTest = 0u;
  };
  bool hasMass = false;
  float mass = 0.f;
  bool hasMoment = false;
  float moment = 0.f;
  bool dynamic = true;
  std::vector<Shape> shapes;
};

namespace {

// The kind is checked first because asNumber also reads booleans, and true would otherwise become
// mask 1. A missing key has kind NONE and keeps the fallback.
uint32_t maskOf(const PlistValue& v, uint32_t fallback) {
  if (v.kind() != PlistValue::Kind::NUMBER && v.kind() != PlistValue::Kind::STRING) {
    return fallback;
  }
  double d = v.asNumber(-1.0);
  // Masks are 32-bit; -1 (all bits) is how a plist writes "everything".
  if (d == -1.0) return 0xFFFFFFFFu;
  // The range is tested before the cast, since converting an out-of-range double is undefined:
  // 4294967296 gives the fallback.
  if (d < 0.0 || d > 4294967295.0) return fallback;
  return static_cast<uint32_t>(d);
}

bool readShape(const PlistValue& v, PhysicsShapeCache::BodyDef::Shape* out, std::string* why) {
  if (!v.isDict()) {
    *why = "a shape is not a dict";
    return false;
  }
  std::string type = v["type"].asString();
  if (v.has("offset") && !v["offset"].asPoint(&out->offset)) {
    *why = "bad offset";
    return false;
  }
  if (type == "circle") {
    out->circle = true;
    out->radius = static_cast<float>(v["radius"].asNumber(0.0));
    // A missing radius reads as 0 and is refused here, and the negated comparison refuses NaN as
    // well.
    if (!(out->radius > 0.f)) {
      *why = "a circle needs a positive radius";
      return false;
    }
  } else if (type == "polygon") {
    out->circle = false;
    for (const PlistValue& p : v["vertices"].elements()) {
      Vec2 q;
      if (!p.asPoint(&q)) {
        *why = "bad vertex";
        return false;
      }
      out->vertices.push_back(q);
    }
    if (out->vertices.size() < 3) {
      *why = "a polygon needs three vertices";
      return false;
    }
  } else {
    *why = "unknown shape type '" + type + "'";
    return false;
  }
  const PhysicsMaterial& d = out->material;
  // d refers to the material being assigned. That works because the whole right-hand side is
  // computed before the assignment, so each fallback is still the old value.
  out->material = {static_cast<float>(v["density"].asNumber(d.density)),
                   static_cast<float>(v["restitution"].asNumber(d.restitution)),
                   static_cast<float>(v["friction"].asNumber(d.friction))};
  if (out->material.density < 0.f || out->material.restitution < 0.f ||
      out->material.friction < 0.f) {
    *why = "negative material value";
    return false;
  }
  const double group = v["group"].asNumber(0.0);
  // Written as a negated range so that NaN fails too; the cast below is only defined for values
  // that fit an int.
  if (!(group >= INT_MIN && group <= INT_MAX)) {
    *why = "a group outside the int range";
    return false;
  }
  out->group = static_cast<int>(group);
  out->category = maskOf(v["category"], out->category);
  out->collision = maskOf(v["collision"], out->collision);
  out->contactTest = maskOf(v["contactTest"], out->contactTest);
  // The outline as a body will be made with it, so that making one never drops a shape.
  const PhysicsShape* probe =
      out->circle ? PhysicsShape::createCircle(out->radius, out->material, out->offset)
                  : PhysicsShape::createPolygon(out->vertices.data(),
                                                static_cast<int>(out->vertices.size()),
                                                out->material, out->offset);
  // The probe is only compared with null. It is autoreleased, so it must not be deleted here; the
  // pool lets it go at its next clear.
  if (probe == nullptr) {
    *why = "a shape the physics refuses";
    return false;
  }
  return true;
}

bool readBody(const PlistValue& v, PhysicsShapeCache::BodyDef* out, std::string* why) {
  if (!v.isDict()) {
    *why = "not a dict";
    return false;
  }
  if (v.has("mass")) {
    // The flag tells a value given in the file from one left out, so createBodyWithName sets the
    // mass only when the file names one. The moment works the same way.
    out->hasMass = true;
    out->mass = static_cast<float>(v["mass"].asNumber(0.0));
    if (!(out->mass > 0.f)) {
      *why = "mass must be positive";
      return false;
    }
  }
  if (v.has("moment")) {
    out->hasMoment = true;
    out->moment = static_cast<float>(v["moment"].asNumber(0.0));
    if (!(out->moment > 0.f)) {
      *why = "moment must be positive";
      return false;
    }
  }
  out->dynamic = v["dynamic"].asBool(true);
  for (const PlistValue& s : v["shapes"].elements()) {
    PhysicsShapeCache::BodyDef::Shape shape;
    // One bad shape refuses the whole body, so a body is never stored with part of its outline.
    // The half-filled description is dropped by the caller.
    if (!readShape(s, &shape, why)) return false;
    out->shapes.push_back(std::move(shape));
  }
  if (out->shapes.empty()) {
    *why = "no shapes";
    return false;
  }
  return true;
}

}  // namespace

PhysicsShapeCache* PhysicsShapeCache::getInstance() {
  static PhysicsShapeCache cache;
  return &cache;
}

PhysicsShapeCache::PhysicsShapeCache() = default;
PhysicsShapeCache::~PhysicsShapeCache() = default;

bool PhysicsShapeCache::addShapesWithFile(const std::string& plist) {
  // A file already loaded is not read again; to pick up changes on disk, remove it first with
  // removeShapesWithFile.
  if (namesByFile_.count(plist)) return true;
  FileUtils* files = FileUtils::getInstance();
  std::string full = files->fullPathForFilename(plist);
  if (full.empty() || !files->isFileExist(full)) {
    log("PhysicsShapeCache: no shape file '%s'", plist.c_str());
    return false;
  }
  PlistValue root = PlistValue::parseFile(full);
  const PlistValue& bodies = root["bodies"];
  if (!root.isDict() || !bodies.isDict()) {
    log("PhysicsShapeCache: '%s' is not a shape file", plist.c_str());
    return false;
  }
  // The file is entered even if all its bodies are skipped below, so it still counts as loaded.
  // The reference stays valid because the loop adds no other file.
  std::vector<std::string>& names = namesByFile_[plist];
  for (const auto& [name, value] : bodies.members()) {
    auto def = std::make_shared<BodyDef>();
    std::string why;
    if (!readBody(value, def.get(), &why)) {
      log("PhysicsShapeCache: '%s' body '%s' skipped: %s", plist.c_str(), name.c_str(),
          why.c_str());
      continue;
    }
    // A name another file brought in now belongs to this one.
    for (auto& [file, list] : namesByFile_) {
      // If a.plist and then b.plist both define "crate", the later description wins and the name
      // moves to b.plist's list. Removing a.plist then leaves "crate" in place.
      if (file != plist) list.erase(std::remove(list.begin(), list.end(), name), list.end());
    }
    bodies_[name] = std::move(def);
    names.push_back(name);
  }
  return true;
}

// Returns null for an unknown name. The shapes are built from the same values that readShape
// probed at load time.
PhysicsBody* PhysicsShapeCache::createBodyWithName(const std::string& name) const {
  auto it = bodies_.find(name);
  if (it == bodies_.end()) {
    log("PhysicsShapeCache: no body named '%s'", name.c_str());
    return nullptr;
  }
  const BodyDef& def = *it->second;
  PhysicsBody* body = PhysicsBody::create();
  for (const BodyDef::Shape& s : def.shapes) {
    PhysicsShape* shape = s.circle ? PhysicsShape::createCircle(s.radius, s.material, s.offset)
                                   : PhysicsShape::createPolygon(
                                         s.vertices.data(), static_cast<int>(s.vertices.size()),
                                         s.material, s.offset);
    if (!shape) {
      log("PhysicsShapeCache: body '%s' has a degenerate shape", name.c_str());
      continue;
    }
    body->addShape(shape);
    shape->setCategoryBitmask(s.category);
    shape->setCollisionBitmask(s.collision);
    shape->setContactTestBitmask(s.contactTest);
    shape->setGroup(s.group);
  }
  // Mass and moment are set once all shapes are on the body, and only if the file gave them.
  if (def.hasMass) body->setMass(def.mass);
  if (def.hasMoment) body->setMoment(def.moment);
  body->setDynamic(def.dynamic);
  return body;
}

bool PhysicsShapeCache::hasBody(const std::string& name) const {
  return bodies_.count(name) != 0;
}

void PhysicsShapeCache::removeShapesWithFile(const std::string& plist) {
  auto it = namesByFile_.find(plist);
  if (it == namesByFile_.end()) return;
  // Names that a later file took over are no longer in this list, so their newer descriptions
  // survive.
  for (const std::string& name : it->second) bodies_.erase(name);
  namesByFile_.erase(it);
}

void PhysicsShapeCache::removeAllShapes() {
  bodies_.clear();
  namesByFile_.clear();
}

}  // namespace engine
