// The desktop app's command line.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/RunOptions.h"

namespace {

// Gives each test the same environment, since the parser takes defaults from it. Without DISPLAY
// the app runs without a window, and without VUMBO_CLOUD_CONFIG the settings path is built under
// XDG_DATA_HOME.
class RunOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("VUMBO_CLOUD_CONFIG");
    // The last argument overwrites a value inherited from the shell.
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
  }
};

TEST_F(RunOptionsTest, AcceptedCommandLines) {
  struct Row {
    std::vector<std::string> args;
    bool window;
    double seconds;
    std::string screenshot, writable, cloudConfig;
    // -1 stands for an option that was not given, and rows that leave out the last members get it.
    // 0 could not serve, as it is a valid page for --draw.
    int drawPage = -1;
    int storyPage = -1;
  };
  // Rows without --cloud-config expect the path under /data/xdg, except those with --offline,
  // which expect an empty one.
  const Row rows[] = {
      {{}, false, 5, "", "", "/data/xdg/vumbo/standin/cloud.json"},
      {{"--seconds", "3.5", "--screenshot", "/tmp/s.png"},
       false,
       3.5,
       "/tmp/s.png",
       "",
       "/data/xdg/vumbo/standin/cloud.json"},
      {{"--window"}, true, 5, "", "", "/data/xdg/vumbo/standin/cloud.json"},
      {{"--writable", "/w/", "--cloud-config", "/c.json", "--seconds", "0"},
       false,
       0,
       "",
       "/w/",
       "/c.json"},
      {{"--draw", "0"}, false, 5, "", "", "/data/xdg/vumbo/standin/cloud.json", 0},
      {{"--draw", "19", "--offline"}, false, 5, "", "", "", 19},
      {{"--page", "1"}, false, 5, "", "", "/data/xdg/vumbo/standin/cloud.json", -1, 1},
      {{"--page", "19", "--offline"}, false, 5, "", "", "", -1, 19},
  };
  for (const Row& row : rows) {
    std::string error;
    auto o = RunOptions::parse(row.args, error);
    // Stops the test here, because the checks below dereference the result.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->window, row.window);
    EXPECT_EQ(o->seconds, row.seconds);
    EXPECT_EQ(o->screenshot, row.screenshot);
    EXPECT_EQ(o->writable, row.writable);
    EXPECT_EQ(o->cloudConfig, row.cloudConfig);
    EXPECT_EQ(o->drawPage, row.drawPage);
    EXPECT_EQ(o->storyPage, row.storyPage);
  }
}

TEST_F(RunOptionsTest, RefusedCommandLines) {
  // Numbers must be whole texts in range, so "5x" and "3a" fail on their tails. --draw takes 0 to
  // 19 but --page starts at 1, which is why 0 is refused only for --page. The last row has two
  // valid options that exclude each other.
  const std::vector<std::vector<std::string>> rows = {
      {"--seconds"},       {"--seconds", "abc"}, {"--seconds", "-1"}, {"--seconds", "nan"},
      {"--seconds", "5x"}, {"--screenshot"},     {"--frobnicate"},
      {"--draw"},          {"--draw", "20"},     {"--draw", "-1"},    {"--draw", "3a"},
      {"--page"},          {"--page", "0"},      {"--page", "20"},    {"--page", "x"},
      {"--page", "2", "--draw", "2"}};
  for (const auto& args : rows) {
    std::string error;
    EXPECT_FALSE(RunOptions::parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(RunOptionsTest, DisplayAndEnvironmentChooseTheDefaults) {
  setenv("DISPLAY", ":0", 1);
  setenv("VUMBO_CLOUD_CONFIG", "/etc/vumbo/cloud.json", 1);
  std::string error;
  auto o = RunOptions::parse({}, error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->window);
  EXPECT_EQ(o->cloudConfig, "/etc/vumbo/cloud.json");
  // The display is still set here, so this shows the option winning over the environment.
  o = RunOptions::parse({"--headless"}, error);
  EXPECT_FALSE(o->window);
  // Offline wins over any settings file, so a stale one of the stand-in is not used.
  o = RunOptions::parse({"--offline"}, error);
  EXPECT_EQ(o->cloudConfig, "");
  unsetenv("DISPLAY");
}

}  // namespace
