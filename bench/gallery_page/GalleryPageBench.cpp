// The gallery's next page, end to end: world_cloud shows its first page of 100,000 records from
// the stand-in (a child process on loopback), the next button is tapped, and frames run at the
// 60 Hz of a device until the nine tiles of the second page are shown: the search over HTTPS
// with the real cloud client, then each picture fetched on the download thread into "temp/".
//
// Figures per chain: frames, wall time (chain_ms) and the process's processor time (cpu_ms),
// each time also as a ratio to nine raw libcurl downloads of the same pictures measured in the
// same run (ratio, cpu_ratio); and the longest frame step during the chain (longest_frame_ms)
// as a ratio of the 16.7 ms budget (budget_ratio, below 1: the frame loop never stalled).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchRun.h"
#include "cloud/CloudSettings.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#include "core/Management.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/testing/ChildProcess.h"
#include "engine/testing/Harness.h"
#include "gallery/world_cloud.h"
#include "standin/DataFolder.h"
#include "standin/Database.h"
#include "standin/DocumentStore.h"
#include "standin/FileStore.h"
#include "standin/SampleGallery.h"
#include "standin/StandinServer.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kDocuments = bench::sized(100000, 1000);
constexpr int kPictured = 18;  // the newest two pages have pictures of their own
constexpr double kBudgetMs = 1000.0 / 60.0;

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The stand-in with its records and pictures, the app's harness and cloud services.
struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<engine::testing::ChildProcess> standin;
  std::unique_ptr<bench::AdoptedChild> adopted;  // killed with the run on a signal
  std::unique_ptr<engine::testing::Harness> harness;
  int port = 0;
  std::string caFile;
  std::vector<std::string> secondPageUrls;  // the pictures of page 2, newest first

  Fixture() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "gallery-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    standin = std::make_unique<engine::testing::ChildProcess>(
        std::vector<std::string>{VUMBO_STANDIN_PATH, "--data", folder.string(), "--port", "0"},
        std::vector<std::pair<std::string, std::string>>{}, true);
    adopted = std::make_unique<bench::AdoptedChild>(standin->pid());
    const std::string line = standin->readLine(30000);
    if (line.rfind("port ", 0) != 0) throw std::runtime_error("the stand-in did not start");
    port = std::stoi(line.substr(5));
    populate();

    harness = std::make_unique<engine::testing::Harness>();
    auto settings = CloudSettings::loadFromFile((folder / "cloud.json").string());
    if (!settings) throw std::runtime_error("no cloud.json");
    settings->host = "127.0.0.1";
    settings->apply();
    caFile = settings->caFile;
    UserService::Initialize(settings->apiKey, settings->secretKey);
    UploadService::Initialize(settings->apiKey, settings->secretKey);
    StorageService::Initialize(settings->apiKey, settings->secretKey);
    Management::sharedManagement()->isOnline = true;
  }

  ~Fixture() {
    harness.reset();
    adopted.reset();
    standin.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // The records straight into the store and the pictures into its file folder, through the
  // stand-in's own stores (the server reads the same database).
  void populate() {
    const standin::Installation installation =
        standin::DataFolder::prepare(folder, standin::systemWallClock());
    standin::Database db(installation.database.string());
    auto t = std::make_shared<std::chrono::system_clock::time_point>(
        std::chrono::system_clock::from_time_t(1767225600));
    standin::WallClock clock = [t] { return *t += std::chrono::seconds(30); };
    standin::DocumentStore store(db, clock);
    standin::FileStore files(db, installation.filesFolder, clock);
    standin::Database::Transaction transaction(db);
    for (int i = 0; i < kPictured; ++i) {
      files.upload("bench_" + std::to_string(i) + "_s.png", "IMAGE", "file",
                   standin::SampleGallery::thumbnail(i));
    }
    for (int i = 0; i < kDocuments; ++i) {
      // The last stored are the newest: pictures 0 to 17 from the newest down.
      const int newest = kDocuments - 1 - i;
      const std::string name =
          "bench_" + std::to_string(newest < kPictured ? newest : 0) + "_s.png";
      const std::string url = standin::StandinServer::fileUrl("127.0.0.1", port, name);
      if (newest >= 9 && newest < 18) secondPageUrls.insert(secondPageUrls.begin(), url);
      store.insert("page", "obj",
                   "{\"userid\":\"device-" + std::to_string(i % 500) + "\",\"filename\":\"" + name +
                       "\",\"fileDate\":" + std::to_string(2601010000LL + i) +
                       ",\"heart\":" + std::to_string(i % 50) +
                       ",\"profile1\":1,\"profile2\":2,\"profile3\":3,\"profile4\":4,"
                       "\"week\":\"202601\",\"pageIdx\":" +
                       std::to_string(i % 20) + ",\"nation\":7,\"fileurl\":\"" + url +
                       "\",\"award\":\"0\"}");
    }
    transaction.commit();
  }

  // Frames as fast as they come until `done` (the first page, which is not measured).
  void runUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done() && Clock::now() < deadline) {
      harness->step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  void emptyCache() {
    const std::filesystem::path temp = harness->writablePath() + "temp";
    std::filesystem::remove_all(temp);
    std::filesystem::create_directories(temp);
  }
};

// Made by the first benchmark that needs it and torn down with the run, so the stand-in and its
// data folder never outlive the program.
Fixture& fixture() {
  static Fixture* f = nullptr;
  if (f == nullptr) {
    f = new Fixture();
    bench::atRunEnd([] {
      delete f;
      f = nullptr;
    });
  }
  return *f;
}

size_t discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// Nine downloads of the second page's pictures, one fresh handle each, as the gallery makes them.
double rawDownloadsMs(const std::vector<std::string>& urls, double& cpuMs) {
  const double cpu0 = cpuSeconds();
  const auto start = Clock::now();
  for (const std::string& url : urls) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, fixture().caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
  }
  cpuMs = (cpuSeconds() - cpu0) * 1000.0;
  return msSince(start);
}

void BM_NextPageToNineTiles(benchmark::State& state) {
  Fixture& f = fixture();
  double frames = 0, chainMs = 0, cpuMs = 0, rawMs = 0, rawCpuMs = 0, longestMs = 0;
  for (auto _ : state) {
    f.emptyCache();
    f.harness->runScene(world_cloud::createScene());
    world_cloud* list = world_cloud::sharedworld_cloud();
    f.runUntil([&] { return list->nextButton && list->nextButton->isVisible(); });
    if (!list->nextButton->isVisible()) {
      state.SkipWithError("the first page did not come");
      return;
    }
    auto* next = static_cast<engine::MenuItem*>(list->nextButton->getChildren().front());

    // Measured: the tap, then frames at 60 Hz until the ninth tile is filled.
    const double cpu0 = cpuSeconds();
    const auto start = Clock::now();
    next->activate();
    int count = 0;
    double longest = 0;
    const auto deadline = start + std::chrono::seconds(60);
    while (!(list->loadState == 0 && list->itemsOnPage == 9 && list->loadCount == 9) &&
           Clock::now() < deadline) {
      const auto frameStart = Clock::now();
      f.harness->step();
      ++count;
      longest = std::max(longest, msSince(frameStart));
      std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    }
    const double elapsed = msSince(start);
    const double cpu = (cpuSeconds() - cpu0) * 1000.0;
    state.SetIterationTime(elapsed / 1000.0);
    if (list->loadCount != 9) {
      state.SkipWithError("the second page did not come");
      return;
    }
    double rawCpu = 0;
    const double raw = rawDownloadsMs(f.secondPageUrls, rawCpu);
    frames += count;
    chainMs += elapsed;
    cpuMs += cpu;
    rawMs += raw;
    rawCpuMs += rawCpu;
    longestMs = std::max(longestMs, longest);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames"] = frames / n;
  state.counters["chain_ms"] = chainMs / n;
  state.counters["cpu_ms"] = cpuMs / n;
  state.counters["raw_ms"] = rawMs / n;
  state.counters["raw_cpu_ms"] = rawCpuMs / n;
  state.counters["ratio"] = chainMs / rawMs;
  state.counters["cpu_ratio"] = cpuMs / rawCpuMs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["budget_ratio"] = longestMs / kBudgetMs;
}

BENCHMARK(BM_NextPageToNineTiles)
    ->Iterations(bench::sized(5, 1))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
