// The shared palette and tip tables, the language table and the date class.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "core/AppLanguage.h"
#include "core/CCDate.h"
#include "core/SharedTables.h"
#include "engine/base/Clock.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/UserDefault.h"

namespace {

TEST(PaletteColors, EndsOfThePaletteAreAsPainted) {
  struct Row {
    int index;
    engine::Color3B color;
  };
  for (const Row& row : {Row{0, {255, 231, 197}}, Row{3, {250, 98, 82}}, Row{9, {10, 130, 206}},
                         Row{13, {255, 255, 255}}, Row{15, {37, 36, 36}}}) {
    EXPECT_EQ(paletteColors[row.index], row.color) << "index " << row.index;
  }
  // A set drops repeats, so a size of 16 proves that no two entries share the same red, green and
  // blue.
  std::set<std::tuple<int, int, int>> distinct;
  for (const auto& c : paletteColors) distinct.insert({c.r, c.g, c.b});
  EXPECT_EQ(distinct.size(), 16u) << "two buttons of the brush picker would paint alike";
}

// Checks the byte structure of each character. The top bits of the first byte give the length:
// 0xEA shifted right by 4 is 14, so three bytes are expected. An empty string passes.
bool isValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A length of 0 means a byte that cannot start a character. The size check must come before
    // the loop below, which would otherwise read past a character cut off at the end.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST(TipTexts, EveryArrayHoldsSixteenDistinctReadableTips) {
  for (int a = 0; a < 7; ++a) {
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
      std::string tip = tipTexts[a][i];
      EXPECT_FALSE(tip.empty()) << a << "/" << i;
      EXPECT_TRUE(isValidUtf8(tip)) << a << "/" << i;
      seen.insert(tip);
    }
    // A repeated tip would leave the set smaller than 16.
    EXPECT_EQ(seen.size(), 16u) << "array " << a;
  }
  // The translated arrays each point the reader to the maker in the app store.
  for (int a = 2; a < 7; ++a) {
    int mentions = 0;
    for (int i = 0; i < 16; ++i)
      mentions += std::string(tipTexts[a][i]).find("Quindlemar") != std::string::npos;
    EXPECT_EQ(mentions, 1) << "array " << a;
  }
}

// Besides 0, numbers above 6 and below 0 must fall back to array 0. That includes 7, which the
// language table gives for Spanish.
TEST(TipTexts, LanguagesOutsideOneToSixReadEnglish) {
  struct Row {
    int language;
    int array;
  };
  for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, 2}, Row{3, 3}, Row{4, 4}, Row{5, 5},
                         Row{6, 6}, Row{7, 0}, Row{8, 0}, Row{-1, 0}, Row{1000, 0}}) {
    // This compares addresses, not wording, so the function has to return the table's own array.
    EXPECT_EQ(tipTextsForLanguage(row.language), tipTexts[row.array]) << row.language;
  }
}

class RandomTip : public ::testing::Test {
 protected:
  // The language is kept in shared platform state, so it is reset before and after each test to
  // keep one test's choice out of the next.
  void SetUp() override { engine::resetPlatformState(); }
  void TearDown() override { engine::resetPlatformState(); }
};

TEST_F(RandomTip, FollowsTheStoredLanguageAndReachesEveryIndex) {
  struct Row {
    int language;
    int array;
  };
  for (const Row& row : {Row{7, 0}, Row{1, 1}, Row{6, 6}, Row{42, 0}}) {
    engine::UserDefault::getInstance()->setIntegerForKey("language", row.language);
    // A fixed seed makes the draws repeatable. With 2000 draws over 16 tips, missing one by chance
    // is practically impossible.
    std::srand(7);
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(randomTipText());
    // Comparing whole sets works both ways: a tip never drawn fails the test, and so does a tip
    // from another array.
    std::set<std::string> all(tipTexts[row.array], tipTexts[row.array] + 16);
    EXPECT_EQ(seen, all) << "language " << row.language;
  }
}

struct LanguageRow {
  const char* code;
  int language;
  bool chinaMarket;
  const char* logLine;  // null: none
};

class LanguageTable : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(LanguageTable, MapsTheSystemLanguage) {
  AppLanguage got = AppLanguage::forSystemLanguage(GetParam().code);
  EXPECT_EQ(got.language, GetParam().language);
  EXPECT_EQ(got.chinaMarket, GetParam().chinaMarket);
  // Null becomes an empty string on both sides, because building a std::string from null is
  // undefined and comparing the bare pointers would compare addresses.
  EXPECT_EQ(got.logLine ? std::string(got.logLine) : "",
            GetParam().logLine ? std::string(GetParam().logLine) : "");
}

// Upper and lower case codes map alike. Codes without an entry, the empty one included, give
// language 0 with no log line.
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageTable,
    ::testing::Values(LanguageRow{"en", 0, false, nullptr}, LanguageRow{"zh", 2, true, "CHINESE"},
                      LanguageRow{"ZH", 2, true, "CHINESE"}, LanguageRow{"ko", 1, false, nullptr},
                      LanguageRow{"de", 4, false, "GERMAN"}, LanguageRow{"it", 5, false, "ITALIAN"},
                      LanguageRow{"pt", 6, false, "PORTUGUESE"},
                      LanguageRow{"es", 7, false, "SPANISH"}, LanguageRow{"fr", 0, false, nullptr},
                      LanguageRow{"ja", 0, false, nullptr}, LanguageRow{"", 0, false, nullptr},
                      LanguageRow{"zz", 0, false, nullptr}),
    [](const auto& info) {
      // A test name needs some text and must be unique, so the empty code gets a word and each
      // name ends in its index: the empty row becomes empty_10.
      std::string code = info.param.code;
      return (code.empty() ? std::string("empty") : code) + "_" + std::to_string(info.index);
    });

class CCDateTest : public ::testing::Test {
 protected:
  // The clock is one shared object, so a fixed time or offset left behind would reach later tests.
  void TearDown() override { engine::Clock::getInstance()->resetAll(); }
};

TEST_F(CCDateTest, BreaksTheFixedClockDownInItsZone) {
  struct Row {
    int64_t unix;
    int32_t offset;
    int year, month, mday, hour, min, sec;
  };
  // Offsets are in seconds: 32400 is nine hours, which turns midnight into 9:00. The last row does
  // not fit a signed 32-bit number, so the time has to stay 64 bits wide throughout.
  const Row rows[] = {
      {1451606400, 0, 2016, 1, 1, 0, 0, 0},          // New Year 2016, UTC
      {1451606400, 32400, 2016, 1, 1, 9, 0, 0},      // the same moment in Seoul
      {1451606400, -18000, 2015, 12, 31, 19, 0, 0},  // and five hours west: still 2015
      {1456747199, 0, 2016, 2, 29, 11, 59, 59},      // leap day
      {1482364799, 0, 2016, 12, 21, 23, 59, 59},     // last second of the ad-free window
      {4102444800, 3600, 2100, 1, 1, 1, 0, 0},       // beyond 2038
  };
  engine::Clock* clock = engine::Clock::getInstance();
  for (const Row& r : rows) {
    clock->setFixedTime(r.unix);
    clock->setUtcOffset(r.offset);
    // The date must be made after the clock is set, since it takes the time when it is
    // constructed.
    CCDate d;
    EXPECT_EQ(d.year(), r.year) << r.unix << " " << r.offset;
    EXPECT_EQ(d.month(), r.month) << r.unix << " " << r.offset;
    EXPECT_EQ(d.mday(), r.mday) << r.unix << " " << r.offset;
    EXPECT_EQ(d.hour(), r.hour) << r.unix << " " << r.offset;
    EXPECT_EQ(d.min(), r.min) << r.unix << " " << r.offset;
    EXPECT_EQ(d.sec(), r.sec) << r.unix << " " << r.offset;
    // The offset shifts only the calendar fields; time() returns the plain Unix time in each row.
    EXPECT_EQ(d.time(), r.unix);
  }
}

TEST_F(CCDateTest, IsASnapshotThatLaterTimeDoesNotChange) {
  engine::Clock* clock = engine::Clock::getInstance();
  clock->setUtcOffset(0);
  // The clock starts 250 ms into a second, so 500 ms more reaches 750 ms and both dates fall in
  // the same second.
  clock->setFixedTimeMs(1451606400250);
  CCDate a;
  clock->advanceMs(500);  // same second
  CCDate b;
  // An hour passes after both dates were made. If the fields were read from the clock on demand,
  // a.hour() would now be 1 instead of 0.
  clock->advance(3600);
  EXPECT_EQ(a.sec(), b.sec());
  EXPECT_EQ(a.min(), b.min());
  EXPECT_EQ(a.hour(), 0);
  EXPECT_EQ(a.time(), b.time());
}

}  // namespace
