#pragma once
// Listens for physics contacts: begin (returning whether the pair collides) and separate.
// Register it with the event dispatcher like any listener; it follows its node's stage state.

#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class PhysicsContact;

class EventListenerPhysicsContact : public EventListener {
 public:
  static EventListenerPhysicsContact* create();
  EventListenerPhysicsContact();
  bool init() { return true; }

  bool checkAvailable() const override;
  void onEvent(Event* event) override;

  // Returning false keeps the two shapes from colliding until they separate.
  std::function<bool(PhysicsContact&)> onContactBegin;
  std::function<void(PhysicsContact&)> onContactSeparate;
};

}  // namespace engine
