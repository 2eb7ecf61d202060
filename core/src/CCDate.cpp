#include "core/CCDate.h"

CCDate::CCDate() {
  engine::Clock* clock = engine::Clock::getInstance();
  time_ = clock->now();
  // The same moment for both, so the fields never straddle a second boundary.
  local_ = clock->localTime(time_);
}
