#pragma once
// One accelerometer reading, in g along the device axes, with its time stamp in seconds.

namespace engine {

struct Acceleration {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double timestamp = 0.0;
};

}  // namespace engine
