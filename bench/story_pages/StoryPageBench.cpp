#include "StoryPageBench.h"

#include <filesystem>
#include <memory>
#include <vector>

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

// A 300 x 300 drawing like a child's: an opaque disc of one palette colour on transparency.
void writeDrawing(const std::string& path) {
  constexpr int kSide = 300;
  std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      if (dx * dx + dy * dy > 140 * 140) continue;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
      p[0] = 98, p[1] = 224, p[2] = 255, p[3] = 255;
    }
  }
  engine::Image image;
  image.initWithRawData(rgba.data(), kSide, kSide, true);
  image.saveToFile(path);
}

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
  writeDrawing(harness->writablePath() + "my/bench_s.png");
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

