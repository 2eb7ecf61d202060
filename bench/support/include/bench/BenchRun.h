#pragma once
// The run of one benchmark program. main() makes a scratch folder under TMPDIR and points
// TMPDIR at it, so every temporary folder the program (and any program it starts) makes lies
// inside; the folder and the children the program adopted go when it ends: normally, by a
// thrown error, or by SIGINT, SIGTERM or SIGHUP.

#include <sys/types.h>

#include <functional>
#include <string>

namespace benchmark {
class BenchmarkReporter;
}

namespace bench {

// Whether this is CI's smoke run (VUMBO_BENCH_SMOKE set and not "0"): each benchmark runs once
// at the smallest size that still exercises it, to show that it works, not what it costs.
bool smoke();
// `full` normally, `small` in the smoke run.
int sized(int full, int small);

// Work for the end of the run, such as a fixture's teardown; run last-registered first, on a
// normal end and after a thrown error, before the scratch folder goes.
void atRunEnd(std::function<void()> work);

// A child process that must not outlive the program: on a signal it is killed before the
// scratch folder goes. Release it once it has been waited for.
void adoptChild(pid_t pid);
void releaseChild(pid_t pid);

// Adopts a child for as long as it lives.
class AdoptedChild {
 public:
  explicit AdoptedChild(pid_t pid) : pid_(pid) { adoptChild(pid); }
  ~AdoptedChild() { releaseChild(pid_); }
  AdoptedChild(const AdoptedChild&) = delete;
  AdoptedChild& operator=(const AdoptedChild&) = delete;

 private:
  pid_t pid_;
};

// What main() runs: the benchmarks named on the command line, inside the scratch folder, shown
// through `display` when one is given.
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* display = nullptr);

}  // namespace bench
