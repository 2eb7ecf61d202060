/*
 * Wraps the given callback in an acceleration listener made through createAutoreleased.
 */
#include "engine/events/EventListenerAcceleration.h"

namespace engine {

EventListenerAcceleration* EventListenerAcceleration::create(const Callback& callback) {
  return createAutoreleased<EventListenerAcceleration>(callback);
}

}  // namespace engine
