// The engine and platform logs: formatting, capture and clearing, and use from several threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "PlatformFixture.h"

namespace engine::test {
namespace {

using LogTest = PlatformFixture;

TEST_F(LogTest, CapturesBothLogsInOrder) {
  log("popup_alert::show()");
  log("-----------------------------------   %ld", 1481000000L);
  log(std::string("100% sure %s"));  // text, not a format
  platformLog(LogLevel::Debug, "main", "start hook");
  log("%s=%d", "draw", 3);
  std::vector<LogLine> lines = Log::lines();
  // Must stop the test on a wrong count, since the lines below index all five entries. Both logs
  // share one list, so the platform line sits at index 3, between its neighbours.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "popup_alert::show()");
  EXPECT_EQ(lines[1].text, "-----------------------------------   1481000000");
  EXPECT_EQ(lines[2].text, "100% sure %s");
  EXPECT_FALSE(lines[2].platform);
  EXPECT_TRUE(lines[3].platform);
  EXPECT_EQ(lines[3].tag, "main");
  EXPECT_EQ(lines[3].level, LogLevel::Debug);
  EXPECT_EQ(lines[3].text, "start hook");
  EXPECT_EQ(lines[4].text, "draw=3");
  EXPECT_TRUE(Log::contains("sure"));
  EXPECT_FALSE(Log::contains("absent"));
  Log::clear();
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(LogTest, LongLinesAreKeptWhole) {
  // The bar after 5000 characters is the last thing formatted, so a line cut to a fixed buffer
  // would lose it.
  std::string longText(5000, 'x');
  log("%s|", longText.c_str());
  ASSERT_EQ(Log::texts().size(), 1u);
  EXPECT_EQ(Log::texts()[0], longText + "|");
}

TEST_F(LogTest, LinesFromSeveralThreadsAreAllKept) {
  // The cloud worker logs from its own thread.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, because the loop changes t while the threads run.
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) log("thread %d line %d", t, i);
    });
  }
  // All threads must finish before the lines are counted: 4 * 250 = 1000. Their order is not
  // checked, as the threads may interleave.
  for (auto& th : threads) th.join();
  EXPECT_EQ(Log::lines().size(), 1000u);
}

TEST_F(LogTest, ALongSessionKeepsOnlyRecentLinesInOrder) {
  // A day of play logs far more than anyone reads back; the capture must not grow with it.
  const bool echo = Log::isEchoToStderr();
  Log::setEchoToStderr(false);
  constexpr int kLines = 200000;
  std::size_t largest = 0;
  for (int i = 0; i < kLines; ++i) {
    log("line %d", i);
    if (i % 1000 == 0) largest = std::max(largest, Log::lines().size());
  }
  Log::setEchoToStderr(echo);
  const std::vector<std::string> texts = Log::texts();
  EXPECT_LE(largest, 32768u);
  ASSERT_GE(texts.size(), 16384u);
  ASSERT_LE(texts.size(), 32768u);
  // What is kept is the latest run of lines, without a gap.
  const int first = kLines - static_cast<int>(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    ASSERT_EQ(texts[k], "line " + std::to_string(first + static_cast<int>(k)));
  }
}

}  // namespace
}  // namespace engine::test
