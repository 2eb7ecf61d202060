/*
 * Makes one-by-one touch listeners through createAutoreleased, with no arguments.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return createAutoreleased<EventListenerTouchOneByOne>();
}

}  // namespace engine
