// The drawing page's own touch-move handler for one 300-point move at brush size 3: it makes
// 300 tinted, rotated stamps of "img/brush/brush_1.png" and draws them into the H x H canvas.
// Baseline (same run): the same 300 stamps drawn into the same canvas from one prepared sprite,
// the floor of the renderer; the handler's extra is making a sprite per stamp.
// Reported: time per move, budget_ratio (that time over the 16.7 ms frame budget; aim <= 0.5)
// and, for the handler, ratio_to_stamps (over the baseline's time).
//
// The save: from the end of the hold (the save's start) to both pictures in "my/". The wait is
// a fixed 1.2 s of frames (72 at 60 a second) plus the frame that writes the thumbnail; the
// benchmark gives the processor time those frames take, against one PNG write of the full
// canvas in the same run (ratio_to_png), and sim_seconds, the simulated time until both files
// are there.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRun.h"
#include "core/Management.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"
#include "frame/page_draw.h"
#include "frame/page_main.h"

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr int kMove = 300;

void addBudgetRatio(benchmark::State& state) {
  state.counters["budget_ratio"] =
      benchmark::Counter(kFrameBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

struct Stage {
  std::unique_ptr<engine::testing::Harness> harness;
  page_draw* page = nullptr;

  Stage() {
    engine::Log::setEchoToStderr(false);
    harness = std::make_unique<engine::testing::Harness>();
    std::filesystem::create_directories(harness->writablePath() + "my");
    Management::sharedManagement()->resetForTest();
    Management::sharedManagement()->pageIdx = 0;
    harness->runScene(page_main::createScene());
    page = page_draw::sharedpage_draw();
  }
  ~Stage() { harness.reset(); }
};

void BM_StampsOnly(benchmark::State& state) {
  Stage stage;
  engine::Sprite* stamp = engine::Sprite::create("img/brush/brush_1.png");
  stamp->retain();
  stamp->setColor({255, 214, 71});
  stamp->setOpacity(200);
  stamp->setScale(2.1f);
  engine::RenderTexture* canvas = stage.page->canvas;
  for (auto _ : state) {
    canvas->begin();
    for (int j = 0; j < kMove; ++j) {
      stamp->setPosition(434.f - j * 0.8f, 384.f - j * 0.6f);
      stamp->setRotation(static_cast<float>(std::rand() % 360));
      canvas->visit(stamp);
    }
    canvas->end();
  }
  addBudgetRatio(state);
  stamp->release();
}

void BM_DrawMoveHandler(benchmark::State& state) {
  Stage stage;
  stage.page->brushSize = 3;
  auto* touch = new engine::Touch();
  // 300 points: (562, 534) back to (322, 354).
  std::vector<engine::Touch*> touches{touch};
  for (auto _ : state) {
    state.PauseTiming();
    touch->setTouchInfo(0, engine::Vec2(322.f, 354.f));
    touch->setTouchInfo(0, engine::Vec2(562.f, 534.f));
    state.ResumeTiming();
    stage.page->onTouchesMoved(touches, nullptr);
  }
  addBudgetRatio(state);
  touch->release();
}

// Both files in "my/" after the save starts: frames stepped until the thumbnail exists.
void BM_SaveToBothFiles(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto stage = std::make_unique<Stage>();
    stage->page->brushSize = 3;
    auto* touch = new engine::Touch();
    touch->setTouchInfo(0, engine::Vec2(322.f, 354.f));
    touch->setTouchInfo(0, engine::Vec2(562.f, 534.f));
    stage->page->onTouchesMoved({touch}, nullptr);
    touch->release();
    state.ResumeTiming();
    stage->page->callsave();
    frames = 0;
    // The thumbnail's completion names both pictures in the frame that writes it.
    while (Management::sharedManagement()->albumFileName.empty() && frames < 200) {
      stage->harness->step();
      ++frames;
    }
    state.PauseTiming();
    stage.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["sim_seconds"] = frames / 60.0;
}

// One PNG write of the full H x H canvas with the same stroke, the largest single step of the save.
void BM_OneCanvasPng(benchmark::State& state) {
  Stage stage;
  stage.page->brushSize = 3;
  auto* touch = new engine::Touch();
  touch->setTouchInfo(0, engine::Vec2(322.f, 354.f));
  touch->setTouchInfo(0, engine::Vec2(562.f, 534.f));
  stage.page->onTouchesMoved({touch}, nullptr);
  touch->release();
  const std::string path = stage.harness->writablePath() + "my/baseline.png";
  for (auto _ : state) {
    stage.page->canvas->newImage().saveToFile(path);
  }
}

// Prints the aggregates as usual, then each ratio from the medians of this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printRatio("ratio_to_stamps (handler / bare stamps)", "BM_DrawMoveHandler", "BM_StampsOnly");
    printRatio("ratio_to_png (save / one canvas PNG write)", "BM_SaveToBothFiles",
               "BM_OneCanvasPng");
  }

 private:
  void printRatio(const char* what, const char* num, const char* den) {
    if (medians_.count(num) && medians_.count(den) && medians_[den] > 0) {
      std::printf("%s: %.2f\n", what, medians_[num] / medians_[den]);
    }
  }
  std::map<std::string, double> medians_;
};

BENCHMARK(BM_StampsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawMoveHandler)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// A fresh page per iteration costs far more than the timed part, so this one runs a fixed count.
BENCHMARK(BM_OneCanvasPng)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveToBothFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return bench::runBenchmarks(argc, argv, &reporter);
}
