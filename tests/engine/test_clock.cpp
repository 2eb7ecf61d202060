// The wall clock: fixed time, advancing, and calendar breakdowns in UTC and in an injected zone.

#include <gtest/gtest.h>

#include <ctime>

#include "PlatformFixture.h"
#include "engine/base/Clock.h"

namespace engine::test {
namespace {

using ClockTest = PlatformFixture;

// Offsets are seconds east of UTC. Months count from 1, but the day of the year counts from 0 and
// the weekday from 0 for Sunday, so 1 January 1970 is weekday 4, day 0.
struct BreakdownCase {
  int64_t unix;
  int32_t offset;
  CalendarTime expected;  // year, month, mday, hour, min, sec, wday, yday
};

TEST_F(ClockTest, LocalBreakdownInAFixedZone) {
  const std::vector<BreakdownCase> cases = {
      {0, 0, {1970, 1, 1, 0, 0, 0, 4, 0}},
      {-1, 0, {1969, 12, 31, 23, 59, 59, 3, 364}},
      // 2016-02-29 15:00:00 UTC, leap day, seen from Seoul (+9): already 1 March.
      {1456758000, 9 * 3600, {2016, 3, 1, 0, 0, 0, 2, 60}},
      {1456758000, 0, {2016, 2, 29, 15, 0, 0, 1, 59}},
      // 2016-12-31 23:30:00 UTC: New Year in Seoul, still the old year west of Greenwich.
      {1483227000, 9 * 3600, {2017, 1, 1, 8, 30, 0, 0, 0}},
      {1483227000, -5 * 3600, {2016, 12, 31, 18, 30, 0, 6, 365}},
      // Half-hour zone (India, +5:30).
      {1481500000, 19800, {2016, 12, 12, 5, 16, 40, 1, 346}},
      {951782400, 0, {2000, 2, 29, 0, 0, 0, 2, 59}},  // 400-year leap rule
      {4107542400, 0, {2100, 3, 1, 0, 0, 0, 1, 59}},  // 2100 is no leap year
  };
  Clock* clock = Clock::getInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unix);
    clock->setUtcOffset(c.offset);
    clock->setFixedTime(c.unix);
    // Without an argument the clock breaks down its own fixed time; with one it uses the given
    // time. Both must apply the same offset, while now() below stays unshifted.
    EXPECT_EQ(clock->localTime(), c.expected);
    EXPECT_EQ(clock->localTime(c.unix), c.expected);
    EXPECT_EQ(clock->utcOffsetAt(c.unix), c.offset);
    EXPECT_EQ(clock->now(), c.unix);
  }
}

TEST_F(ClockTest, UtcBreakdownAgreesWithTheCLibrary) {
  // The loop runs from 800 days before 1970 up to the start of 2100. The extra 3671 s per step, 1
  // h 1 min 11 s, keep changing the time of day along with the date.
  for (int64_t t = -86400LL * 800; t < 4102444800LL; t += 86400LL * 37 + 3671) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    ASSERT_NE(gmtime_r(&tt, &tm), nullptr);
    CalendarTime c = Clock::utcTime(t);
    // The C library counts years from 1900 and months from 0, so both are shifted before
    // comparing.
    CalendarTime expected{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                          tm.tm_min,         tm.tm_sec,     tm.tm_wday, tm.tm_yday};
    ASSERT_EQ(c, expected) << t;
  }
}

TEST_F(ClockTest, FixedTimeMovesOnlyWhenAdvanced) {
  Clock* clock = Clock::getInstance();
  clock->setUtcOffset(0);
  clock->setFixedTimeMs(1481000000123);
  EXPECT_TRUE(clock->isFixed());
  EXPECT_EQ(clock->nowMs(), 1481000000123);
  EXPECT_EQ(clock->now(), 1481000000);
  // 123 + 877 ms completes exactly one second, which the 59 s below extend to 1481000060.
  clock->advanceMs(877);
  EXPECT_EQ(clock->nowMs(), 1481000001000);
  clock->advance(59);
  EXPECT_EQ(clock->utcTime().min, (clock->now() / 60) % 60);
  EXPECT_EQ(clock->now(), 1481000060);
  // -1500 ms is -1.5 s; rounding down gives -2, where plain integer division would give -1.
  clock->setFixedTimeMs(-1500);
  EXPECT_EQ(clock->now(), -2) << "seconds round down before 1970 too";
  clock->useSystemTime();
  EXPECT_FALSE(clock->isFixed());
  EXPECT_GT(clock->now(), 1700000000);
}

TEST_F(ClockTest, ResetGoesBackToTheSystemClockAndZone) {
  Clock* clock = Clock::getInstance();
  clock->setFixedTime(5);
  clock->setUtcOffset(3600);
  clock->resetAll();
  EXPECT_FALSE(clock->isFixed());
  std::time_t t = 1481000000;
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(clock->localTime(1481000000).hour, tm.tm_hour);
  // tm_gmtoff is the C library's own offset in seconds for that moment, including daylight saving
  // time.
  EXPECT_EQ(clock->utcOffsetAt(1481000000), tm.tm_gmtoff);
}

}  // namespace
}  // namespace engine::test
