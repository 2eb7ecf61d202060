/*
 * Receives physics contact events under the contact event name and routes them by event code to a
 * begin or a separate callback.
 */
#include "engine/physics/EventListenerPhysicsContact.h"

#include "engine/physics/PhysicsContact.h"

namespace engine {

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
  return createAutoreleased<EventListenerPhysicsContact>();
}

EventListenerPhysicsContact::EventListenerPhysicsContact() : EventListener(Type::CUSTOM) {
  listenerId_ = PhysicsContact::EVENT_NAME;
}

// One callback is enough, since onEvent tests each before calling it.
bool EventListenerPhysicsContact::checkAvailable() const {
  return static_cast<bool>(onContactBegin) || static_cast<bool>(onContactSeparate);
}

void EventListenerPhysicsContact::onEvent(Event* event) {
  auto* contact = dynamic_cast<PhysicsContact*>(event);
  if (!contact) return;
  switch (contact->getEventCode()) {
    case PhysicsContact::EventCode::BEGIN:
      // A begin callback can veto the contact; returning true leaves an earlier veto in place.
      if (onContactBegin && !onContactBegin(*contact)) contact->setResult(false);
      break;
    case PhysicsContact::EventCode::SEPARATE:
      if (onContactSeparate) onContactSeparate(*contact);
      break;
    case PhysicsContact::EventCode::NONE:
      break;
  }
}

}  // namespace engine
