// The window's frame of four screens, drawn only where it changed (Renderer::redrawScene onto
// the frame kept from the last one) against the same frame drawn in full (the whole target
// cleared and the scene rendered), each pair in one run over the same frames:
// - the home screen, its planet pulsing;
// - the avatar editor at rest, its flag button pulsing for attention;
// - story page 5 with the monster stomping, the page shaking at each step (its busiest state:
//   every step moves the whole page);
// - the page list, which stands still.
// Each frame first steps the director (not timed); only the drawing is timed.
// Reported: wall-clock time per drawn frame and cpu_ms, the processor time of all threads per
// frame; for the damaged run vs_full and cpu_vs_full, those over the full run's in this run,
// and damaged_share, the part of the frame it redrew on average.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "../support/ChildDrawing.h"
#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "frame/StoryPageRoute.h"
#include "frame/page_list.h"
#include "screens/ScreenRoutes.h"
#include "screens/index_page.h"
#include "screens/profile.h"
#include "story_1_9/page_5.h"

namespace {

using engine::testing::Harness;

const engine::Color4B kBlack(0, 0, 0, 255);

// A screen opened on a fresh harness and brought to the state measured; `frame` runs before
// every frame.
struct Screen {
  std::function<void(Harness&)> open;
  std::function<void(Harness&)> frame;
};

const std::map<std::string, Screen>& screens() {
  static const std::map<std::string, Screen> all = {
      {"HomeScreen",
       {[](Harness& h) {
          // As the title opens it, through its loading scene.
          h.runScene(LoadingScene<index_page>::scene());
          h.stepSeconds(3);
        },
        {}}},
      {"EditorAtRest",
       {[](Harness& h) {
          h.runScene(LoadingScene<profile>::scene());
          h.stepSeconds(3);
        },
        {}}},
      {"StoryPage5Stomping",
       {[](Harness& h) {
          std::filesystem::create_directories(h.writablePath() + "my");
          Management* management = Management::sharedManagement();
          management->openMode = 0;
          management->pageIdx = 5;
          management->albumFileName = "bench_s.png";
          benchsupport::writeChildDrawing(h.writablePath() + "my/bench_s.png");
          engine::UserDefault::getInstance()->setIntegerForKey("draw", 1);
          h.runScene(StoryPageRoute::bridgeScene(5));
          h.stepSeconds(1.2);
          page_5* page = page_5::sharedpage_5();
          page->footKind = page_5::kFrog;
          page->resetGame();  // the monster is next
        },
        [](Harness& h) {
          page_5* page = page_5::sharedpage_5();
          if (page->footState != page_5::kBusy) {
            h.touchBegin(0, page->frontDrawing->getPosition());
            h.touchEnd(0, page->frontDrawing->getPosition());
          }
        }}},
      {"StaticPageList",
       {[](Harness& h) {
          h.runScene(page_list::createScene());
          h.stepSeconds(3);
        },
        {}}},
  };
  return all;
}

// Wall-clock and processor seconds (all threads) per full frame of each screen in this run.
struct Cost {
  double wall = 0;
  double cpu = 0;
};
std::map<std::string, Cost>& fullCost() {
  static std::map<std::string, Cost> cost;
  return cost;
}

// Processor time of the whole process, the stripe threads included.
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void drawFrames(benchmark::State& state, const std::string& name, bool damaged) {
  engine::Log::setEchoToStderr(false);
  const Screen& screen = screens().at(name);
  auto harness = std::make_unique<Harness>();
  Management::sharedManagement()->resetForTest();
  ScreenRoutes::install();
  screen.open(*harness);
  engine::Director* director = engine::Director::getInstance();
  engine::RenderSurface frame(1024, 768);
  engine::FrameDamage damage;
  auto drawOne = [&] {
    if (damaged) {
      engine::Renderer::redrawScene(director->getRunningScene(), frame, kBlack, damage);
    } else {
      frame.clear(kBlack);
      engine::Renderer::renderScene(director->getRunningScene(), frame);
    }
  };
  drawOne();  // the first frame is whole either way
  double drawn = 0, cpu = 0, share = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (screen.frame) screen.frame(*harness);
    director->mainLoop();
    const double cpuStart = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    drawOne();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += processSeconds() - cpuStart;
    state.SetIterationTime(seconds);
    drawn += seconds;
    ++frames;
    for (const engine::FrameDamage::Box& b : damage.boxes()) {
      share += static_cast<double>(b.width) * b.height / (1024.0 * 768.0);
    }
  }
  const double n = frames > 0 ? static_cast<double>(frames) : 1;
  const Cost perFrame{drawn / n, cpu / n};
  state.counters["cpu_ms"] = perFrame.cpu * 1e3;
  if (!damaged) {
    fullCost()[name] = perFrame;
  } else {
    const Cost full = fullCost().count(name) != 0 ? fullCost()[name] : Cost{};
    if (full.wall > 0) state.counters["vs_full"] = perFrame.wall / full.wall;
    if (full.cpu > 0) state.counters["cpu_vs_full"] = perFrame.cpu / full.cpu;
    state.counters["damaged_share"] = share / n;
  }
  harness.reset();
  ScreenRoute::uninstallAll();
  Management::sharedManagement()->resetForTest();
}

[[maybe_unused]] const bool registered = [] {
  for (const auto& [name, screen] : screens()) {
    // The full drawing first: it is the baseline of the damaged one.
    for (bool damaged : {false, true}) {
      const std::string label = "BM_" + name + (damaged ? "Damaged" : "Full");
      benchmark::RegisterBenchmark(
          label.c_str(),
          [name = name, damaged](benchmark::State& state) { drawFrames(state, name, damaged); })
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(300);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
