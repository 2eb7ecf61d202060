#pragma once
// The event of two shapes that begin or stop touching, delivered to contact listeners through
// the event dispatcher when either shape's category meets the other's contact-test mask.

#include "engine/events/EventCustom.h"

namespace engine {

class PhysicsShape;
class PhysicsWorld;

class PhysicsContact : public EventCustom {
 public:
  static constexpr const char* EVENT_NAME = "engine.PhysicsContact";
  enum class EventCode { NONE, BEGIN, SEPARATE };

  PhysicsContact(PhysicsShape* a, PhysicsShape* b, EventCode code, PhysicsWorld* world)
      : EventCustom(EVENT_NAME), shapeA_(a), shapeB_(b), code_(code), world_(world) {}

  PhysicsShape* getShapeA() const { return shapeA_; }
  PhysicsShape* getShapeB() const { return shapeB_; }
  EventCode getEventCode() const { return code_; }
  PhysicsWorld* getWorld() const { return world_; }

  // Whether the pair should collide: the masks' answer, and'ed with every begin listener's.
  bool getResult() const { return result_; }
  void setResult(bool result) { result_ = result; }

 private:
  PhysicsShape* shapeA_;
  PhysicsShape* shapeB_;
  EventCode code_;
  PhysicsWorld* world_;
  bool result_ = true;
};

}  // namespace engine
