/*
 * Gives the current time and its calendar fields, from the system or from values set by the
 * caller. Time and zone are overridden independently: a fixed time stands still until advanced,
 * and a fixed offset replaces the system's zone rules. All readings of the time go through
 * nowMs(), and the mutex guards the override fields.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

// Rounds down where C++ division rounds toward zero, which times before 1970 need: -1 / 86400
// gives day -1, leaving second 86399, that is 23:59:59.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Proleptic Gregorian breakdown of Unix seconds, independent of the process's zone settings.
CalendarTime breakdownUtc(int64_t t) {
  int64_t days = floorDiv(t, 86400);
  int64_t secs = t - days * 86400;
  CalendarTime out;
  out.hour = static_cast<int>(secs / 3600);
  out.min = static_cast<int>(secs % 3600 / 60);
  out.sec = static_cast<int>(secs % 60);
  // 1970-01-01 was a Thursday.
  out.wday = static_cast<int>(((days % 7) + 11) % 7);

  // Days to civil date (eras of 400 years starting on 1 March).
  int64_t z = days + 719468;
  // Second 0 as an example: z = 719468 gives era 4, day 135080 of the era and year 369 of it. That
  // is 1969 counted from March, day 306, which the steps below turn into 1 January 1970.
  int64_t era = floorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365, so the last days of a long year do not spill
  // into the next.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, so the leap day falls at the end of the year and does not shift the
  // other months.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next civil year; this must precede the leap test below.
  if (m <= 2) ++y;
  out.year = static_cast<int>(y);
  out.month = static_cast<int>(m);
  out.mday = static_cast<int>(d);

  static const int kCumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // Zero-based: 1 March of a leap year is 59 + 1 - 1 + 1 = 60.
  out.yday = kCumulative[m - 1] + static_cast<int>(d) - 1 + ((leap && m > 2) ? 1 : 0);
  return out;
}

CalendarTime fromTm(const std::tm& tm) {
  CalendarTime out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.mday = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.min = tm.tm_min;
  out.sec = tm.tm_sec;
  out.wday = tm.tm_wday;
  out.yday = tm.tm_yday;
  return out;
}

}  // namespace

Clock* Clock::getInstance() {
  static Clock clock;
  return &clock;
}

int64_t Clock::nowMs() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fixed_) return fixedMs_;
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::now() const {
  // Floored, so -1 ms belongs to second -1 and not to second 0.
  return floorDiv(nowMs(), 1000);
}

CalendarTime Clock::localTime() const {
  return localTime(now());
}
CalendarTime Clock::utcTime() const {
  return utcTime(now());
}

CalendarTime Clock::utcTime(int64_t unixSeconds) {
  return breakdownUtc(unixSeconds);
}

CalendarTime Clock::localTime(int64_t unixSeconds) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Shifting the seconds and reading them as UTC gives the local fields: offset 3600 at second 0
    // reads 01:00.
    if (fixedZone_) return breakdownUtc(unixSeconds + offset_);
  }
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // If the system cannot convert the time, UTC is used, matching the offset of 0 that
  // utcOffsetAt() returns in that case.
  if (localtime_r(&t, &tm) == nullptr) return breakdownUtc(unixSeconds);
  return fromTm(tm);
}

int32_t Clock::utcOffsetAt(int64_t unixSeconds) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fixedZone_) return offset_;
  }
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return static_cast<int32_t>(tm.tm_gmtoff);
}

void Clock::setFixedTimeMs(int64_t unixMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  fixed_ = true;
  fixedMs_ = unixMs;
}

void Clock::advanceMs(int64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Does nothing while the system time is in use.
  if (fixed_) fixedMs_ += ms;
}

void Clock::useSystemTime() {
  std::lock_guard<std::mutex> lock(mutex_);
  fixed_ = false;
}

bool Clock::isFixed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fixed_;
}

void Clock::setUtcOffset(int32_t secondsEast) {
  std::lock_guard<std::mutex> lock(mutex_);
  fixedZone_ = true;
  offset_ = secondsEast;
}

void Clock::useSystemTimeZone() {
  std::lock_guard<std::mutex> lock(mutex_);
  fixedZone_ = false;
  offset_ = 0;
}

void Clock::resetAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  fixed_ = false;
  fixedMs_ = 0;
  fixedZone_ = false;
  offset_ = 0;
}

}  // namespace engine
