/*
 * Makes keyboard listeners through the createAutoreleased helper, with no arguments.
 */
#include "engine/events/EventListenerKeyboard.h"

namespace engine {

EventListenerKeyboard* EventListenerKeyboard::create() {
  return createAutoreleased<EventListenerKeyboard>();
}

}  // namespace engine
