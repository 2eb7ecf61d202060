#pragma once
// One piece of input waiting for the start of the next frame: a touch phase, a key or an
// accelerometer reading. The window piece and the test harness queue these on the director.

#include <vector>

#include "engine/events/Acceleration.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

struct InputEvent {
  enum class Kind {
    TOUCH_BEGAN,
    TOUCH_MOVED,
    TOUCH_ENDED,
    TOUCH_CANCELLED,
    KEY_PRESSED,
    KEY_RELEASED,
    ACCELERATION,
  };

  Kind kind = Kind::TOUCH_BEGAN;
  std::vector<EventDispatcher::TouchPoint> touches;  // touch phases, in points
  int keyCode = 0;                                   // key events
  Acceleration acceleration;                         // accelerometer readings
};

}  // namespace engine
