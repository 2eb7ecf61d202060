// The desktop host's `--page` short cut picks the newest saved drawing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/DesktopRunner.h"

namespace {

namespace fs = std::filesystem;

class NewestDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vumbo-newest-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes `name` with a modification time `age` seconds before now.
  void write(const std::string& name, int age) {
    std::ofstream(dir_ / name) << "x";
    fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
  }
  std::string newest() const { return DesktopRunner::newestDrawing(dir_.string() + "/"); }

  fs::path dir_;
};

TEST_F(NewestDrawingTest, PicksTheNewestThumbnailAndIgnoresEverythingElse) {
  EXPECT_EQ(newest(), "");  // an empty folder
  write("a.png", 0);        // a full picture, never a thumbnail
  write("_s.png", 0);       // nothing before the suffix
  write("b_s.png.tmp", 0);
  fs::create_directory(dir_ / "dir_s.png");
  EXPECT_EQ(newest(), "");
  write("old_s.png", 300);
  write("new_s.png", 10);
  write("mid_s.png", 100);
  EXPECT_EQ(newest(), "new_s.png");
  write("tie_s.png", 10);  // the same time: the later name wins, so the choice is stable
  fs::last_write_time(dir_ / "tie_s.png", fs::last_write_time(dir_ / "new_s.png"));
  EXPECT_EQ(newest(), "tie_s.png");
}

TEST_F(NewestDrawingTest, AMissingFolderGivesNoDrawing) {
  EXPECT_EQ(DesktopRunner::newestDrawing((dir_ / "nowhere/").string()), "");
}

}  // namespace
