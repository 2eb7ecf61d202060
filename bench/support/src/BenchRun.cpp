/*
 * Runs the selected benchmarks inside a fresh scratch folder and cleans up along one of two paths.
 * When the run ends or throws a standard exception, runBenchmarks runs the registered end work,
 * kills children still adopted and removes the folder. On a signal, onSignal skips the end work,
 * kills the children and has a forked rm delete the folder. Both paths share the child slots,
 * where 0 marks a free one.
 */
#include "bench/BenchRun.h"

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

namespace bench {

namespace {

// Read from the signal handler, so fixed storage and atomics only.
constexpr std::size_t kMaxChildren = 64;
std::array<std::atomic<pid_t>, kMaxChildren> children{};
char scratchArg[4096];  // the scratch folder, for the handler's "rm -rf"

std::vector<std::function<void()>>& endWork() {
  static std::vector<std::function<void()>> work;
  return work;
}

void killChildren() {
  for (auto& slot : children) {
    // Swapping in 0 claims the pid, so a signal arriving during the normal cleanup does not kill
    // it a second time.
    const pid_t pid = slot.exchange(0);
    if (pid <= 0) continue;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// Only async-signal-safe calls: kill, waitpid, fork, execve, raise.
void onSignal(int sig) {
  killChildren();
  if (scratchArg[0] != '\0') {
    const pid_t rm = fork();
    if (rm == 0) {
      char rmPath[] = "/bin/rm";
      char flags[] = "-rf";
      char* args[] = {rmPath, flags, scratchArg, nullptr};
      char* env[] = {nullptr};
      execve(rmPath, args, env);
      _exit(127);
    }
    if (rm > 0) waitpid(rm, nullptr, 0);
  }
  // With the default action restored, the raised signal ends the process, so the parent sees a
  // death by signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

void runEndWork() {
  auto& work = endWork();
  while (!work.empty()) {
    auto next = std::move(work.back());
    // Removed before it runs, so work that registers more work leaves the list consistent.
    work.pop_back();
    try {
      next();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "benchmark teardown failed: %s\n", e.what());
    }
  }
}

}  // namespace

bool smoke() {
  const char* value = getenv("VUMBO_BENCH_SMOKE");
  // Unset, empty and "0" mean a full run; "1" or "00" means smoke.
  return value != nullptr && value[0] != '\0' && strcmp(value, "0") != 0;
}

int sized(int full, int small) {
  return smoke() ? small : full;
}

void atRunEnd(std::function<void()> work) {
  endWork().push_back(std::move(work));
}

void adoptChild(pid_t pid) {
  for (auto& slot : children) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, pid)) return;
  }
}

void releaseChild(pid_t pid) {
  for (auto& slot : children) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* display) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "vumbo-bench-XXXXXX");
  // mkdtemp replaces the X's in place; the size test leaves room for the terminating zero.
  if (pattern.size() >= sizeof scratchArg || mkdtemp(pattern.data()) == nullptr) {
    std::perror("benchmark scratch folder");
    return 1;
  }
  const std::string scratch = pattern;
  // Filled before the handlers are installed, so onSignal finds the complete path.
  memcpy(scratchArg, scratch.c_str(), scratch.size() + 1);
  setenv("TMPDIR", scratch.c_str(), 1);

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);

  int status = 0;
  try {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      status = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks(display);
      benchmark::Shutdown();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    status = 1;
  }
  runEndWork();
  // Follows the end work, which may still need the children, and precedes the folder's removal.
  killChildren();
  std::filesystem::remove_all(scratch, error);
  return status;
}

}  // namespace bench
