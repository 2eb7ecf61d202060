/*
 * Makes listeners for a named custom event and passes matching events to their callback.
 */
#include "engine/events/EventListenerCustom.h"

#include "engine/events/EventCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const Callback& callback) {
  return createAutoreleased<EventListenerCustom>(eventName, callback);
}

void EventListenerCustom::onEvent(Event* event) {
  // The type is checked first because static_cast makes no check at run time.
  if (callback_ && event && event->getType() == Event::Type::CUSTOM) {
    callback_(static_cast<EventCustom*>(event));
  }
}

}  // namespace engine
