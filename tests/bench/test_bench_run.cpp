// A benchmark program leaves nothing behind: its temporary files and the children it adopted
// go when it ends normally, by a thrown error, or by SIGINT or SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/testing/ChildProcess.h"

namespace {

struct Ending {
  const char* name;
  const char* mode;
  int signal;     // sent once the child is running; 0 for none
  bool tornDown;  // whether the registered teardown ran
  int exitCode;   // when it exits rather than dies
};

class BenchRunTest : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    std::filesystem::create_directories(root / "tmp");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  static bool alive(pid_t pid) {
    // A zombie still answers kill(pid, 0); read its state instead.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
  }

  std::filesystem::path root;
};

TEST_P(BenchRunTest, LeavesNoFileAndNoChildBehind) {
  const Ending& e = GetParam();
  const std::filesystem::path mark = root / "mark";
  engine::testing::ChildProcess probe(
      {VUMBO_BENCH_PROBE},
      {{"TMPDIR", (root / "tmp").string()}, {"PROBE_MODE", e.mode}, {"PROBE_MARK", mark.string()}},
      true);
  ASSERT_TRUE(probe.started());
  pid_t child = 0;
  for (int i = 0; i < 50 && child == 0; ++i) {
    const std::string line = probe.readLine(2000);
    if (line.rfind("child ", 0) == 0) child = std::stoi(line.substr(6));
    if (line.empty()) break;
  }
  ASSERT_GT(child, 0) << "the probe never started its child";
  if (e.signal != 0) {
    ASSERT_TRUE(alive(child));
    kill(probe.pid(), e.signal);
  }
  ASSERT_TRUE(probe.waitFor(10000));
  if (e.signal != 0) {
    ASSERT_FALSE(probe.exited());
    EXPECT_EQ(probe.signal(), e.signal);
  } else {
    ASSERT_TRUE(probe.exited());
    EXPECT_EQ(probe.exitCode(), e.exitCode);
  }
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp"));
  EXPECT_FALSE(alive(child));
  EXPECT_EQ(std::filesystem::exists(mark), e.tornDown);
}

INSTANTIATE_TEST_SUITE_P(Endings, BenchRunTest,
                         ::testing::Values(Ending{"normal", "end", 0, true, 0},
                                           Ending{"thrown", "throw", 0, true, 1},
                                           Ending{"sigint", "wait", SIGINT, false, 0},
                                           Ending{"sigterm", "wait", SIGTERM, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
