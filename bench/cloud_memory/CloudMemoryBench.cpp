// Resident memory of the cloud client after 20,000 requests against the stand-in, stated
// against the resident memory after the first 1,000 (the baseline of the same run).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "bench/BenchRun.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/StorageService.h"
#include "engine/director/SchedulerHook.h"
#include "support/StandinProcess.h"

namespace {

// Sends requests to the cloud client one at a time and compares the process's resident memory
// after a warm-up batch with that after a longer one. Client work runs only when the request loop
// steps this hook, so answers arrive on the benchmark's own thread. The hook must therefore be
// installed before the first request. Failed requests or too much growth mark the run as an error.
class BenchFrames : public engine::SchedulerHook {
 public:
  void scheduleEveryFrame(const void* owner, Step step) override { steps[owner] = std::move(step); }
  void unscheduleEveryFrame(const void* owner) override { steps.erase(owner); }
  void step() {
    for (auto& [owner, run] : steps) run(1.0f / 60.0f);
  }
  std::map<const void*, Step> steps;
};

long residentBytes() {
  long pages = 0;
  long resident = 0;
  // The first two fields of statm are total and resident size, both in pages, hence the scaling by
  // page size below.
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Alternates inserts and key lookups (the lookups miss, so fault answers are parsed too).
int runRequests(BenchFrames& frames, int from, int to) {
  int failures = 0;
  for (int i = from; i < to; ++i) {
    // The callback holds references to this flag and to the failure count, so the loop must not
    // move on until it has run.
    bool done = false;
    auto callback = [&](void* p) {
      done = true;
      const auto* answer = static_cast<CloudStorageResponse*>(p);
      // A non-200 answer carrying 2601 still passes; other non-200 answers count as failures.
      if (answer->getCode() != 200 && answer->appErrorCode != 2601) ++failures;
    };
    if (i % 2 == 0) {
      CloudObject doc;
      doc.setObject("userid", "memory-bench");
      doc.setObject("filename", "m_" + std::to_string(i) + "_s.png");
      doc.setObject("heart", i % 11);
      StorageService::getInstance()->InsertJsonDocument("page", "bench_memory", &doc, callback);
    } else {
      const std::string value = "missing-" + std::to_string(i);
      StorageService::getInstance()->FindDocumentByKeyValue("page", "bench_memory", "userid",
                                                            value.c_str(), callback);
    }
    while (!done) frames.step();
  }
  return failures;
}

void BM_ResidentGrowth(benchmark::State& state) {
  auto* frames = new BenchFrames();
  engine::SchedulerHook::current() = frames;
  const CloudSettings settings = cloudtest::StandinProcess::shared().settings();
  settings.apply();
  StorageService::Initialize(settings.apiKey, settings.secretKey);

  for (auto _ : state) {
    int failures = runRequests(*frames, 0, 1000);
    const long baseline = residentBytes();
    // Continues at 1000, so document names and lookup values do not repeat those of the warm-up.
    failures += runRequests(*frames, 1000, bench::sized(20000, 2000));
    const long after = residentBytes();
    state.counters["rss_after_1000_kB"] = baseline / 1024.0;
    state.counters["rss_after_20000_kB"] = after / 1024.0;
    state.counters["growth_kB"] = (after - baseline) / 1024.0;
    state.counters["growth_ratio"] = static_cast<double>(after) / baseline;
    if (failures) state.SkipWithError("requests failed");
    // The limit is in bytes: growth of 2,097,152 (2048 kB) already fails, while shrinking passes.
    if (after - baseline >= 2 * 1024 * 1024) state.SkipWithError("grew by 2 MB or more");
  }
}

}  // namespace

// A second iteration would take its baseline from a process already warmed by the full load,
// hiding growth.
BENCHMARK(BM_ResidentGrowth)->Iterations(1)->Unit(benchmark::kSecond);
