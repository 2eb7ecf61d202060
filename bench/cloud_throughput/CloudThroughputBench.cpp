// Insert throughput of the cloud client against the stand-in on loopback, stated as a ratio
// to a raw libcurl loop that makes the same signed requests on one reused handle.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cloud/CloudObject.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/HttpExecutors.h"
#include "cloud/Signing.h"
#include "cloud/StorageService.h"
#include "engine/director/SchedulerHook.h"
#include "support/StandinProcess.h"

namespace {

constexpr int kInserts = 2000;

// Frames on demand: the bench steps the client's delivery itself.
class BenchFrames : public engine::SchedulerHook {
 public:
  void scheduleEveryFrame(const void* owner, Step step) override { steps[owner] = std::move(step); }
  void unscheduleEveryFrame(const void* owner) override { steps.erase(owner); }
  void step() {
    for (auto& [owner, run] : steps) run(1.0f / 60.0f);
  }
  std::map<const void*, Step> steps;
};

BenchFrames& frames() {
  static BenchFrames* hook = [] {
    auto* created = new BenchFrames();
    engine::SchedulerHook::current() = created;
    return created;
  }();
  return *hook;
}

const CloudSettings& standin() {
  static const CloudSettings settings = [] {
    frames();
    const CloudSettings s = cloudtest::StandinProcess::shared().settings();
    s.apply();
    StorageService::Initialize(s.apiKey, s.secretKey);
    return s;
  }();
  return settings;
}

void fill(CloudObject& doc, int i) {
  doc.setObject("userid", "bench-device");
  doc.setObject("filename", "bench_" + std::to_string(i) + "_s.png");
  doc.setObject("heart", i % 17);
  doc.setObject("pageIdx", i % 20);
}

// The same requests the client makes, signed the same way, on one reused easy handle.
class RawLoop {
 public:
  explicit RawLoop(const CloudSettings& settings) : s(settings) {
    curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_CAINFO, s.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* target) {
          static_cast<std::string*>(target)->assign(data, size * count);
          return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    url = CloudService::getBaseUrl("storage/insert/dbName/page/collectionName/bench_raw") + "?";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  }
  ~RawLoop() { curl_easy_cleanup(curl); }

  // Returns the number of failed inserts.
  int insert(int from, int to) {
    int failures = 0;
    for (int i = from; i < to; ++i) {
      CloudObject doc;
      fill(doc, i);
      const std::string body = StorageService::BuildStorageBody(doc.toString());
      const std::string stamp = utcTimeStamp();
      SigningMap map;
      fillSignParams(s.apiKey, stamp, "1.0", map);
      map["dbName"] = "page";
      map["collectionName"] = "bench_raw";
      map["body"] = body;
      CloudNetwork::HeaderList lines;
      CloudNetwork::addSignatureHeaders(s.apiKey, stamp, "1.0", signParams(s.secretKey, map),
                                        lines);
      lines.push_back("Accept: application/json");
      lines.push_back("Content-Type: application/json");
      lines.push_back(CloudNetwork::kSdkNameHeader);
      curl_slist* headers = nullptr;
      for (const std::string& line : lines) headers = curl_slist_append(headers, line.c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      long status = 0;
      if (curl_easy_perform(curl) != CURLE_OK) ++failures;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      if (status != 200) ++failures;
      curl_slist_free_all(headers);
    }
    return failures;
  }

 private:
  const CloudSettings& s;
  CURL* curl;
  std::string url;
  std::string sink;
};

// Inserts through StorageService, one after the other: each waits for its answer.
int clientInserts(int from, int to) {
  int failures = 0;
  for (int i = from; i < to; ++i) {
    CloudObject doc;
    fill(doc, i);
    bool done = false;
    StorageService::getInstance()->InsertJsonDocument("page", "bench_client", &doc, [&](void* p) {
      done = true;
      if (!static_cast<CloudStorageResponse*>(p)->isSuccess) ++failures;
    });
    // Step frames while waiting, without starving the worker of the core it needs.
    while (!done) {
      frames().step();
      if (!done) std::this_thread::yield();
    }
  }
  return failures;
}

// The same inserts handed to the client all at once: its worker still transfers them one
// after the other, without waiting for the main thread between two of them.
int clientInsertsQueued(int from, int to) {
  int failures = 0;
  int answered = 0;
  for (int i = from; i < to; ++i) {
    CloudObject doc;
    fill(doc, i);
    StorageService::getInstance()->InsertJsonDocument("page", "bench_client", &doc, [&](void* p) {
      ++answered;
      if (!static_cast<CloudStorageResponse*>(p)->isSuccess) ++failures;
    });
  }
  while (answered < to - from) {
    frames().step();
    std::this_thread::yield();
  }
  return failures;
}

double secondsOf(const std::function<int()>& run, int& failures) {
  const auto start = std::chrono::steady_clock::now();
  failures += run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 2,000 inserts each way, interleaved in batches so that a change in machine load during
// the run falls on both sides alike. The raw loop is the baseline. With `queued` the client
// gets each batch at once; otherwise every insert waits for the answer of the one before.
void runVersusRaw(benchmark::State& state, bool queued) {
  const CloudSettings& s = standin();
  constexpr int kBatch = 100;
  for (auto _ : state) {
    RawLoop raw(s);
    int failures = 0;
    double rawSeconds = 0;
    double clientSeconds = 0;
    for (int from = 0; from < kInserts; from += kBatch) {
      rawSeconds += secondsOf([&] { return raw.insert(from, from + kBatch); }, failures);
      clientSeconds += secondsOf(
          [&] {
            return queued ? clientInsertsQueued(from, from + kBatch)
                          : clientInserts(from, from + kBatch);
          },
          failures);
    }
    state.SetIterationTime(rawSeconds + clientSeconds);
    state.counters["raw_inserts_per_s"] = kInserts / rawSeconds;
    state.counters["client_inserts_per_s"] = kInserts / clientSeconds;
    state.counters["client_rate_vs_raw"] = rawSeconds / clientSeconds;
    if (failures) state.SkipWithError("inserts failed");
  }
}

void BM_InsertsAwaitedVersusRawCurl(benchmark::State& state) {
  runVersusRaw(state, false);
}
void BM_InsertsQueuedVersusRawCurl(benchmark::State& state) {
  runVersusRaw(state, true);
}

}  // namespace

BENCHMARK(BM_InsertsAwaitedVersusRawCurl)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertsQueuedVersusRawCurl)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
