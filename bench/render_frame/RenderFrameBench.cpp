// One full 1024 x 768 frame drawn by the software renderer, as the window and screenshots draw
// it: a colour layer, 200 sprites of 96 x 96 (a quarter of them rotated and scaled, some faded
// or tinted) and 4 TrueType labels with outline.
// Baselines (same run): the same frame with the colour layer alone, the fixed cost of a frame;
// and the loaded frame drawn by one thread, the single-threaded path.
// Reported, in wall-clock time: time per frame; budget_ratio, that time over the 16.7 ms frame
// budget; threads, the renderer's thread count; and for the default thread count
// vs_one_thread, its time per frame over the single-threaded one's in this run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

engine::Texture2D* pictureTexture(uint8_t r, uint8_t g, uint8_t b) {
  constexpr int kSide = 96;
  std::vector<uint8_t> px(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &px[(y * kSide + x) * 4];
      const bool edge = x < 4 || y < 4 || x >= kSide - 4 || y >= kSide - 4;
      p[0] = edge ? 30 : r;
      p[1] = edge ? 30 : g;
      p[2] = edge ? 30 : b;
      p[3] = 255;
    }
  }
  auto* t = new engine::Texture2D();
  t->initWithData(px.data(), kSide, kSide);
  t->autorelease();
  return t;
}

engine::Scene* buildScene(bool loaded) {
  auto* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({255, 231, 197, 255}));
  if (!loaded) return scene;
  engine::Texture2D* textures[] = {pictureTexture(250, 98, 82), pictureTexture(41, 171, 44),
                                   pictureTexture(59, 73, 196), pictureTexture(255, 214, 71)};
  for (int i = 0; i < 200; ++i) {
    auto* s = engine::Sprite::createWithTexture(textures[i % 4]);
    s->setPosition(48.f + (i % 20) * 49.f, 48.f + (i / 20) * 72.f);
    if (i % 4 == 1) {
      s->setRotation(static_cast<float>(i * 7 % 360));
      s->setScale(0.8f + (i % 5) * 0.1f);
    }
    if (i % 10 == 3) s->setOpacity(160);
    if (i % 10 == 7) s->setColor({200, 200, 255});
    scene->addChild(s, i % 3);
  }
  const char* texts[] = {"Vumbo Box", "Are you sure? Drawing will be deleted.", "12:34", "Week 49"};
  for (int i = 0; i < 4; ++i) {
    auto* l = engine::Label::createWithTTF(
        texts[i], "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 36);
    l->enableOutline({37, 36, 36, 255}, 3);
    l->setPosition(512.f, 120.f + i * 170.f);
    scene->addChild(l, 10);
  }
  return scene;
}

// Seconds per loaded frame drawn by one thread in this run (its fastest repetition), 0 until then.
double gOneThreadSecondsPerFrame = 0;

// state.range(0): the renderer's thread count, 0 for its default.
void drawFrames(benchmark::State& state, bool loaded) {
  engine::Log::setEchoToStderr(false);
  engine::Renderer::setThreadCount(static_cast<int>(state.range(0)));
  engine::Scene* scene = buildScene(loaded);
  scene->retain();
  engine::RenderSurface frame(1024, 768);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) engine::Renderer::renderScene(scene, frame);
  const double perFrame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.counters["budget_ratio"] = perFrame / kFrameBudgetSeconds;
  state.counters["threads"] = engine::Renderer::getThreadCount();
  if (loaded && engine::Renderer::getThreadCount() == 1) {
    gOneThreadSecondsPerFrame =
        gOneThreadSecondsPerFrame > 0 ? std::min(gOneThreadSecondsPerFrame, perFrame) : perFrame;
  } else if (loaded && gOneThreadSecondsPerFrame > 0) {
    state.counters["vs_one_thread"] = perFrame / gOneThreadSecondsPerFrame;
  }
  scene->release();
  engine::Director::reset();
  engine::Renderer::setThreadCount(0);
}

void BM_FrameColourLayerOnly(benchmark::State& state) {
  drawFrames(state, false);
}
void BM_FrameLoaded(benchmark::State& state) {
  drawFrames(state, true);
}

BENCHMARK(BM_FrameColourLayerOnly)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// One thread first: it is the baseline of the default count.
BENCHMARK(BM_FrameLoaded)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

