// The gallery's paged searches against the stand-in: 9 of 100,000 documents, newest first,
// and by hearts within a week range. Each request goes through the real HTTPS path (TLS on
// loopback, signature check, SQLite); the documents are stored directly through the library.
//
// Figures: p50 and p99 latency in ms of each search, and the ratio of its p50 to that of a
// baseline measured in the same run: a key/value lookup of one document through the same
// path, which costs the transport, signing and answer but almost no search.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchRun.h"
#include "standin/DataFolder.h"
#include "standin/Database.h"
#include "standin/DocumentStore.h"
#include "standin/Signing.h"
#include "standin/StandinServer.h"

namespace {

using namespace standin;
using Clock = std::chrono::steady_clock;

// The count also picks the baseline's target: the document at index kDocuments / 2, so 50,000 of
// 100,000, is the one looked up by name.
const int kDocuments = bench::sized(100000, 2000);
constexpr int kWeeks = 52;

// The running stand-in with its populated database, shared by every benchmark.
struct Fixture {
  std::filesystem::path folder;
  Installation installation;
  std::unique_ptr<StandinServer> server;
  std::thread serving;
  int port = 0;
  CURL* curl = nullptr;
  double baselineP50 = 0;
  std::string lookupName;  // the file name of one stored document

  // The order matters: the documents are written and populate's own database handle is closed
  // before the server is built, and the port is bound before the thread starts, so no request can
  // be made with port still 0.
  Fixture() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "standin-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
    folder = ::mkdtemp(pattern.data());
    installation = DataFolder::prepare(folder, systemWallClock());
    populate();
    StandinConfig config;
    config.installation = installation;
    server = std::make_unique<StandinServer>(config);
    port = server->bind(0);
    serving = std::thread([this] { server->run(); });
    curl = curl_easy_init();  // one handle: the connection and TLS session are kept
  }

  // Tears down in dependency order: the client connection closes first, run() must have returned
  // before the server object goes, and the folder is removed last. Destroying serving while still
  // joinable would terminate the program.
  ~Fixture() {
    curl_easy_cleanup(curl);
    server->stop();
    serving.join();
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void populate() {
    Database db(installation.database.string());
    // The time sits behind a shared pointer so that the non-mutable lambda can advance it. Each
    // reading is 30 s after the one before, which gives the newest-first search a real order to
    // sort by.
    auto t = std::make_shared<std::chrono::system_clock::time_point>(
        std::chrono::system_clock::from_time_t(1767225600));
    DocumentStore store(db, [t] { return *t += std::chrono::seconds(30); });
    // The fixed seed and the two draws per document, device then heart, give the same data in
    // every run of the same size.
    std::mt19937 random(42);
    // One transaction spans all the inserts; otherwise SQLite would commit each one separately,
    // which is far slower.
    Database::Transaction transaction(db);
    for (int i = 0; i < kDocuments; ++i) {
      // Weeks cycle from 202601 to 202652: i = 51 gives 202652 and i = 52 starts again at 202601.
      int week = 202601 + i % kWeeks;
      std::string device = "device-" + std::to_string(random() % 500);
      // The index makes each name unique, so the key/value lookup matches a single document.
      std::string name = device + "_" + std::to_string(i) + "_s.png";
      if (i == kDocuments / 2) lookupName = name;
      store.insert("page", "obj",
                   "{\"userid\":\"" + device + "\",\"filename\":\"" + name +
                       "\",\"fileDate\":" + std::to_string(2601010000LL + i) +
                       ",\"heart\":" + std::to_string(random() % 50) +
                       ",\"profile1\":1,\"profile2\":2,\"profile3\":3,\"profile4\":4,\"week\":\"" +
                       std::to_string(week) + "\",\"pageIdx\":" + std::to_string(i % 20) +
                       ",\"nation\":7,\"fileurl\":\"https://127.0.0.1/files/" + name +
                       "\",\"award\":\"" + (i % 100 == 0 ? "1" : "0") + "\"}");
    }
    transaction.commit();
  }

  static size_t collect(char* data, size_t size, size_t count, void* body) {
    // libcurl may deliver an answer in several pieces, hence the append. Returning anything but
    // the full byte count would abort the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
  }

  // One signed GET; returns the HTTP status.
  long get(const std::vector<std::string>& segments, const signing::Params& own,
           const std::vector<std::pair<std::string, std::string>>& query) {
    std::string timeStamp = signing::formatTimeStamp(std::chrono::system_clock::now());
    // The signature covers the caller's own parameters plus these three, whose values must equal
    // those sent in the headers below. The caller's parameters reach the URL only through segments
    // and query.
    signing::Params params = own;
    params["apiKey"] = installation.apiKey;
    params["timeStamp"] = timeStamp;
    params["version"] = "1.0";
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/cloud/1.0";
    for (const auto& s : segments) url += "/" + signing::urlencode(s);
    url += "?";
    for (const auto& [k, v] : query)
      url += signing::urlencode(k) + "=" + signing::urlencode(v) + "&";
    curl_slist* headers = nullptr;
    for (const std::string& line :
         {"apiKey:" + installation.apiKey, "timeStamp:" + timeStamp,
          "signature:" + signing::signature(installation.secretKey, params),
          std::string("version:1.0"), std::string("Accept: application/json")}) {
      headers = curl_slist_append(headers, line.c_str());
    }
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, installation.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    // The shared handle keeps pointers to this call's body and headers, so both are set anew
    // before each transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Stays -1 when the transfer itself fails, which measure counts as a failed request like any
    // status other than 200.
    long status = -1;
    if (curl_easy_perform(curl) == CURLE_OK)
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl does not copy the header list, so it can be freed only after the transfer.
    curl_slist_free_all(headers);
    return status;
  }

  // The page size 9 and offset 0 appear both in the path and in the signed parameters, so change
  // them together. The ordering goes only into the query string.
  long paged(const std::string& query, const std::string& orderKey) {
    return get({"storage", "findDocsByQuery", "dbName", "page", "collectionName", "obj", "9", "0"},
               {{"dbName", "page"},
                {"collectionName", "obj"},
                {"jsonQuery", query},
                {"max", "9"},
                {"offset", "0"}},
               {{"jsonQuery", query}, {"orderByKey", orderKey}, {"orderByType", "DESCENDING"}});
  }
};

Fixture& fixture() {
  // Built on the first call, which each benchmark makes before its timed loop, so filling the
  // database is not part of any sample.
  static Fixture f;
  return f;
}

double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  // Rounds to the nearest rank: with 300 samples p50 takes index 150 and p99 index 296. The
  // samples must not be empty, or size() - 1 would wrap around; measure checks this first.
  std::size_t at = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[at];
}

// Runs one request per iteration and reports p50 and p99 in ms.
template <class Request>
double measure(benchmark::State& state, Request&& request) {
  std::vector<double> samples;
  for (auto _ : state) {
    auto start = Clock::now();
    long status = request();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (status != 200) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError("the request failed");
      break;
    }
  }
  if (samples.empty()) return 0;
  double p50 = percentile(samples, 0.50);
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = percentile(samples, 0.99);
  return p50;
}

void BM_Baseline_KeyValueLookup(benchmark::State& state) {
  Fixture& f = fixture();
  f.baselineP50 = measure(state, [&] {
    return f.get({"storage", "findDocByKV", "dbName", "page", "collectionName", "obj", "filename",
                  f.lookupName},
                 {{"dbName", "page"},
                  {"collectionName", "obj"},
                  {"key", "filename"},
                  {"value", f.lookupName}},
                 {});
  });
}

void reportRatio(benchmark::State& state, double p50) {
  // Without a baseline, for instance when a filter leaves that benchmark out, the counter is
  // omitted instead of dividing by zero. A p50 of 6 ms against 2 ms reports 3.
  if (fixture().baselineP50 > 0) state.counters["p50_vs_baseline"] = p50 / fixture().baselineP50;
}

void BM_Gallery_NewestFirst(benchmark::State& state) {
  Fixture& f = fixture();
  double p50 = measure(state, [&] {
    // Every fileDate is 2601010000 or more, so this condition excludes nothing and the whole
    // collection competes for the nine places.
    return f.paged(R"([{"key":"fileDate","value":"-1","operator":"$ne"}])", "_$createdAt");
  });
  reportRatio(state, p50);
}

void BM_Gallery_HeartsThisWeek(benchmark::State& state) {
  Fixture& f = fixture();
  double p50 = measure(state, [&] {
    // Both bounds are strict, so only week 202621 remains: 1,923 of 100,000 documents. Hearts run
    // from 0 to 49, so many of them tie.
    return f.paged(R"([{"key":"week","value":"202622","operator":"$lt"},{"compoundOpt":"$and"},)"
                   R"({"key":"week","value":"202620","operator":"$gt"}])",
                   "heart");
  });
  reportRatio(state, p50);
}

// Registered first because benchmarks run in registration order by default and the two searches
// divide by its p50. Real time is used since the server works on another thread, whose CPU time
// the calling thread's would miss.
BENCHMARK(BM_Baseline_KeyValueLookup)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Gallery_NewestFirst)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gallery_HeartsThisWeek)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
