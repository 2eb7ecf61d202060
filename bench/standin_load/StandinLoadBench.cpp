// Many keep-alive clients at once against the real stand-in program: each inserts a document
// and reads a gallery page of its own in turn, for a bounded time. Then the program is stopped
// and its database is read directly: every insert that was answered 200 must be stored
// exactly once.
//
// Figures per run: answers per second, and that rate against the rate of one client alone
// measured in the same run (the baseline); p50 and p99 latency, and the p50 against one
// client's; the slowest client's answer count against the median client's; the program's
// resident memory after the run against before it; the machine's load average while it ran,
// since the figures mean little on a machine that other work keeps busy.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SignedClient.h"
#include "StandinProcess.h"
#include "bench/BenchRun.h"
#include "standin/Database.h"
#include "standin/DocumentQuery.h"
#include "standin/DocumentStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/PID/status in kB.
long statusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The colon ends the match, so a field whose name merely begins with the asked one is passed
    // over. atol skips the blanks after it and stops at the unit. A missing process or field gives
    // -1.
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

// Works on its own copy, so the caller's order stays. The index is the nearest rank: with 100
// samples and p = 0.99, 0.99 * 99 + 0.5 = 98.51, cut to 98. No samples give 0.
double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5)];
}

// What one client did.
struct ClientRecord {
  // One entry per request, failed ones too, so its size is also the client's answer count.
  std::vector<double> millis;
  std::vector<std::string> acknowledged;  // tags of the inserts answered 200
  int failures = 0;
};

std::string escapedBody(const std::string& doc) {
  std::string body = R"({"cloud":{"storage":{"jsonDoc":")";
  for (char c : doc) {
    // Only quotes are escaped, so the document must hold no backslashes or control characters.
    // {"a":1} goes in as {\"a\":1}.
    if (c == '"') body += '\\';
    body += c;
  }
  return body + "\"}}}";
}

// Runs on a thread of its own and writes to no record but its own, which is why there is no lock;
// the records are read after the join.
void runClient(const std::string& settings, int id, Clock::time_point end,
               const std::atomic<bool>& go, ClientRecord& record) {
  SignedClient client(settings);
  client.keepAlive = true;
  const std::string user = "load-" + std::to_string(id);
  const std::string query = R"([{"key":"userid","value":")" + user + R"(","operator":"$eq"}])";
  while (!go) std::this_thread::yield();
  // Even turns insert and odd turns read. The deadline is checked just before a request, so the
  // last one may finish after it.
  for (int i = 0; Clock::now() < end; ++i) {
    auto start = Clock::now();
    bool ok = false;
    if (i % 2 == 0) {
      // Client number and turn make the tag unique within a run: client 3 on turn 4 writes
      // load-3-4. The count of stored copies relies on this.
      const std::string tag = user + "-" + std::to_string(i);
      const std::string body = escapedBody(R"({"userid":")" + user + R"(","tag":")" + tag +
                                           R"(","heart":)" + std::to_string(i % 7) + "}");
      auto answer =
          client.send("POST", {"storage", "insert", "dbName", "page", "collectionName", "load"},
                      {{"dbName", "page"}, {"collectionName", "load"}, {"body", body}}, {}, body);
      ok = answer.status == 200;
      if (ok) record.acknowledged.push_back(tag);
    } else {
      auto answer = client.send(
          "GET",
          {"storage", "findDocsByQuery", "dbName", "page", "collectionName", "load", "9", "0"},
          {{"dbName", "page"},
           {"collectionName", "load"},
           {"jsonQuery", query},
           {"max", "9"},
           {"offset", "0"}},
          {{"jsonQuery", query}, {"orderByKey", "_$createdAt"}, {"orderByType", "DESCENDING"}});
      ok = answer.status == 200;
    }
    // Taken before the outcome is looked at, so failed requests count in the latency figures as
    // well.
    record.millis.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!ok) ++record.failures;
  }
}

double baselineP50 = 0;
double baselineRate = 0;

// The load average of the last minute.
double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

void BM_KeepAliveClients(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  const auto duration = std::chrono::seconds(bench::sized(clients == 1 ? 5 : 10, 1));
  std::string pattern = (std::filesystem::temp_directory_path() / "standin-load-XXXXXX").string();
  std::filesystem::path folder = ::mkdtemp(pattern.data());
  for (auto _ : state) {
    auto process = std::make_unique<StandinProcess>(folder / "data");
    const std::string settings = (folder / "data" / "cloud.json").string();
    const long rssBefore = statusKb(process->pid(), "VmRSS");

    std::vector<ClientRecord> records(static_cast<std::size_t>(clients));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    auto end = Clock::now() + duration;
    for (int i = 0; i < clients; ++i) {
      threads.emplace_back(runClient, settings, i, end, std::cref(go),
                           std::ref(records[static_cast<std::size_t>(i)]));
    }
    const auto started = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const double load = loadAverage();
    const long rssAfter = statusKb(process->pid(), "VmRSS");
    const long peak = statusKb(process->pid(), "VmHWM");
    process->stop();

    std::vector<double> all;
    std::vector<std::size_t> answers;
    std::map<std::string, int> expected;
    int failures = 0;
    for (const auto& record : records) {
      all.insert(all.end(), record.millis.begin(), record.millis.end());
      answers.push_back(record.millis.size());
      failures += record.failures;
      for (const auto& tag : record.acknowledged) ++expected[tag];
    }
    std::sort(answers.begin(), answers.end());

    // Every acknowledged insert, exactly once; nothing that was not acknowledged.
    standin::Database db((folder / "data" / "cloud.db").string());
    standin::DocumentStore store(db, standin::systemWallClock());
    auto stored =
        store.find("page", "load",
                   standin::DocumentQuery::parse(R"([{"key":"tag","value":"","operator":"$ne"}])"));
    std::map<std::string, int> found;
    for (const auto& doc : stored.documents) {
      auto at = doc.doc.find("\"tag\":\"");
      if (at != std::string::npos) {
        ++found[doc.doc.substr(at + 7, doc.doc.find('"', at + 7) - at - 7)];
      }
    }
    long exactlyOnce = 0;
    for (const auto& [tag, count] : expected) {
      auto it = found.find(tag);
      if (count == 1 && it != found.end() && it->second == 1) ++exactlyOnce;
    }

    const double p50 = percentile(all, 0.5);
    const double rate = static_cast<double>(all.size()) / seconds;
    if (clients == 1) {
      baselineP50 = p50;
      baselineRate = rate;
    }
    state.counters["answers"] = static_cast<double>(all.size());
    state.counters["answers_per_s"] = rate;
    if (baselineRate > 0) state.counters["answers_per_s_vs_1_client"] = rate / baselineRate;
    state.counters["load_1min"] = load;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = percentile(all, 0.99);
    if (baselineP50 > 0) state.counters["p50_vs_1_client"] = p50 / baselineP50;
    state.counters["slowest_vs_median_client"] =
        static_cast<double>(answers.front()) / static_cast<double>(answers[answers.size() / 2]);
    state.counters["rss_growth_MB"] = static_cast<double>(rssAfter - rssBefore) / 1024.0;
    state.counters["rss_after_vs_before"] =
        static_cast<double>(rssAfter) / static_cast<double>(rssBefore);
    state.counters["rss_peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["acked_inserts"] = static_cast<double>(expected.size());
    state.counters["stored_exactly_once_ratio"] =
        expected.empty() ? 0
                         : static_cast<double>(exactlyOnce) / static_cast<double>(expected.size());
    if (failures) state.SkipWithError("requests failed");
    if (exactlyOnce != static_cast<long>(expected.size()) ||
        stored.documents.size() != expected.size()) {
      state.SkipWithError("an acknowledged insert is missing or stored twice");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

// One client goes first to set the baseline. One iteration is a whole run of fixed length, so the
// library must not repeat it to fill its own time. Real time is used because the work is done in
// other threads and another process.
BENCHMARK(BM_KeepAliveClients)
    ->Arg(1)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
