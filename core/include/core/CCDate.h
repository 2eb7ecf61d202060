#pragma once
// One snapshot of the current time and its local calendar breakdown, taken when made; the
// screens use it to stamp file names, records and dates.

#include <cstdint>

#include "engine/base/Clock.h"

class CCDate {
 public:
  // Takes the snapshot from the engine's clock, in its local zone.
  CCDate();

  int year() const { return local_.year; }
  int month() const { return local_.month; }  // 1 to 12
  int mday() const { return local_.mday; }
  int hour() const { return local_.hour; }
  int min() const { return local_.min; }
  int sec() const { return local_.sec; }
  // Seconds since the epoch of the snapshot.
  int64_t time() const { return time_; }

 private:
  int64_t time_ = 0;
  engine::CalendarTime local_;
};
