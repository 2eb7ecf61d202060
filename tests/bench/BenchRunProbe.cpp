// A benchmark program that the run tests end in each way a benchmark can end. Its one benchmark
// makes a temporary folder with a file, starts and adopts a child ("sleep"), registers a
// teardown that writes PROBE_MARK, prints the child's pid, and then, by PROBE_MODE, returns
// ("end"), throws ("throw") or waits to be signalled ("wait").
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/BenchRun.h"

namespace {

void BM_Probe(benchmark::State& state) {
  const std::string mode = getenv("PROBE_MODE") ? getenv("PROBE_MODE") : "end";
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "probe-data";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "file.txt") << "left behind?";
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
    _exit(127);
  }
  bench::adoptChild(child);
  bench::atRunEnd([] {
    if (const char* mark = getenv("PROBE_MARK")) std::ofstream(mark) << "torn down";
  });
  std::printf("child %d\n", static_cast<int>(child));
  std::fflush(stdout);
  for (auto _ : state) {
  }
  if (mode == "throw") throw std::runtime_error("probe failure");
  if (mode == "wait") {
    for (;;) pause();
  }
}

BENCHMARK(BM_Probe)->Iterations(1);

}  // namespace
