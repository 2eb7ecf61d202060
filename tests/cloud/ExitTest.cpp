// Leaving the process while the detached worker waits or transfers neither crashes nor hangs.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace {

// Runs the probe; returns its wait status, or -1 when it did not end within `seconds`.
int runProbe(const char* mode, int seconds) {
  pid_t pid = -1;
  const char* argv[] = {VUMBO_EXIT_PROBE, mode, nullptr};
  if (posix_spawn(&pid, VUMBO_EXIT_PROBE, nullptr, nullptr, const_cast<char**>(argv), environ)) {
    return -2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(10000);
  }
  return status;
}

TEST(ProcessExit, EndsCleanlyWhileTheWorkerWaitsOrTransfers) {
  for (const char* mode : {"idle", "busy"}) {
    const int status = runProbe(mode, 20);
    ASSERT_NE(status, -1) << mode << ": the process hung at exit";
    ASSERT_TRUE(WIFEXITED(status)) << mode << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << mode;
  }
}

}  // namespace
