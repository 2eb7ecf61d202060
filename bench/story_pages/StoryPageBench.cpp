#include "StoryPageBench.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "../support/ChildDrawing.h"
#include "core/Management.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/textures/Image.h"
#include "frame/StoryPageRoute.h"

namespace storybench {

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

}  // namespace

void runPage(benchmark::State& state, int pageNumber, const BusyState& busy) {
  engine::Log::setEchoToStderr(false);
  auto harness = std::make_unique<engine::testing::Harness>();
  std::filesystem::create_directories(harness->writablePath() + "my");
  Management* management = Management::sharedManagement();
  management->resetForTest();
  management->openMode = 0;
  management->pageIdx = pageNumber;
  management->albumFileName = "bench_s.png";
  benchsupport::writeChildDrawing(harness->writablePath() + "my/bench_s.png");
  // One saved drawing: the overlay's new-mascot notice (due on every third) stays away, so the
  // frames measure the page and not the notice's backdrop, and the taps reach the page.
  engine::UserDefault::getInstance()->setIntegerForKey("draw", 1);
  harness->runScene(StoryPageRoute::bridgeScene(pageNumber));
  harness->stepSeconds(1.2);  // the bridge and its fade from white
  if (busy.setUp) busy.setUp(*harness);

  engine::RenderSurface frame(1024, 768);
  engine::Director* director = engine::Director::getInstance();
  for (auto _ : state) {
    if (busy.frame) busy.frame(*harness);
    director->mainLoop();
    engine::Renderer::renderScene(director->getRunningScene(), frame);
  }
  state.counters["budget_ratio"] =
      benchmark::Counter(kFrameBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
  harness.reset();
}

}  // namespace storybench

