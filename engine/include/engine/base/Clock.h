#pragma once
// The one wall clock of the engine. Logic that needs the date or time (file names, time stamps,
// the app's date class) asks this clock, never the system; tests fix the time and the zone.

#include <cstdint>
#include <mutex>

namespace engine {

// A calendar breakdown of a moment.
struct CalendarTime {
  int year = 1970;  // full year, such as 2016
  int month = 1;    // 1 to 12
  int mday = 1;     // 1 to 31
  int hour = 0;     // 0 to 23
  int min = 0;
  int sec = 0;
  int wday = 4;  // 0 Sunday to 6 Saturday
  int yday = 0;  // 0 to 365
  bool operator==(const CalendarTime&) const = default;
};

class Clock {
 public:
  static Clock* getInstance();

  // Unix time in seconds and in milliseconds.
  int64_t now() const;
  int64_t nowMs() const;

  // The current moment broken down in the local zone and in UTC.
  CalendarTime localTime() const;
  CalendarTime utcTime() const;
  // Any moment (Unix seconds) broken down the same way.
  CalendarTime localTime(int64_t unixSeconds) const;
  static CalendarTime utcTime(int64_t unixSeconds);

  // Freezes the clock at a moment (Unix milliseconds); it moves only through advance().
  void setFixedTimeMs(int64_t unixMs);
  void setFixedTime(int64_t unixSeconds) { setFixedTimeMs(unixSeconds * 1000); }
  // Moves a fixed clock forward (or back, for negative values); no effect on the system clock.
  void advanceMs(int64_t ms);
  void advance(int64_t seconds) { advanceMs(seconds * 1000); }
  // Back to the system clock.
  void useSystemTime();
  bool isFixed() const;

  // Makes "local" a fixed offset from UTC, in seconds east of Greenwich (Seoul is +32400).
  void setUtcOffset(int32_t secondsEast);
  // Back to the system's zone (TZ and the zone database, read through localtime_r).
  void useSystemTimeZone();
  // The offset that "local" has at that moment.
  int32_t utcOffsetAt(int64_t unixSeconds) const;

  // Fresh state for a test: system time, system zone.
  void resetAll();

 private:
  mutable std::mutex mutex_;
  bool fixed_ = false;
  int64_t fixedMs_ = 0;
  bool fixedZone_ = false;
  int32_t offset_ = 0;
};

}  // namespace engine
