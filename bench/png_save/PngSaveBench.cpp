// Saving a drawing: a 768 x 768 canvas covered with 600 tinted stamps is saved as PNG with alpha,
// then a 300 x 300 thumbnail of it is drawn and saved too; both saves run in the drawing phase of
// a director frame, as the drawing page's save does.
// Baseline (same run): copying the two pictures out of their targets (the part of a save that
// is not PNG encoding and writing).
// Reported: time per save of both files.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace {

struct Drawing {
  engine::RenderTexture* canvas = nullptr;
  engine::RenderTexture* thumb = nullptr;
  engine::Sprite* picture = nullptr;
};

Drawing makeDrawing() {
  std::vector<uint8_t> px(64 * 64 * 4, 255);
  auto* brush = new engine::Texture2D();
  brush->initWithData(px.data(), 64, 64);
  Drawing d;
  d.canvas = engine::RenderTexture::create(768, 768);
  d.canvas->retain();
  engine::Sprite* stamp = engine::Sprite::createWithTexture(brush);
  stamp->setOpacity(200);
  std::srand(3);
  d.canvas->begin();
  for (int i = 0; i < 600; ++i) {
    stamp->setColor({static_cast<uint8_t>(std::rand() % 256), 120, 200});
    stamp->setPosition(static_cast<float>(std::rand() % 768),
                       static_cast<float>(std::rand() % 768));
    stamp->setRotation(static_cast<float>(std::rand() % 360));
    stamp->setScale(1.4f);
    d.canvas->visit(stamp);
  }
  d.canvas->end();
  brush->release();
  auto* copy = new engine::Texture2D();
  engine::Image img = d.canvas->newImage();
  copy->initWithImage(img);
  d.picture = engine::Sprite::createWithTexture(copy);
  d.picture->retain();
  copy->release();
  d.picture->setScale(300.f / 768.f);
  d.picture->setPosition(150, 150);
  d.thumb = engine::RenderTexture::create(300, 300);
  d.thumb->retain();
  return d;
}

void release(Drawing& d) {
  d.canvas->release();
  d.thumb->release();
  d.picture->release();
  engine::Director::reset();
}

std::string folder() {
  std::string dir = (std::filesystem::temp_directory_path() / "vumbo_bench_png_save/").string();
  std::filesystem::create_directories(dir + "my");
  engine::FileUtils::getInstance()->setWritablePath(dir);
  return dir;
}

void BM_CopyPicturesOut(benchmark::State& state) {
  engine::Log::setEchoToStderr(false);
  Drawing d = makeDrawing();
  for (auto _ : state) {
    engine::Image a = d.canvas->newImage();
    d.thumb->beginWithClear(0, 0, 0, 0);
    d.thumb->visit(d.picture);
    d.thumb->end();
    engine::Image b = d.thumb->newImage();
    benchmark::DoNotOptimize(a.getData().data());
    benchmark::DoNotOptimize(b.getData().data());
  }
  release(d);
}

void BM_SaveCanvasAndThumbnail(benchmark::State& state) {
  engine::Log::setEchoToStderr(false);
  const std::string dir = folder();
  Drawing d = makeDrawing();
  int saved = 0;
  for (auto _ : state) {
    d.canvas->saveToFile("my/temp.png", true,
                         [&](engine::RenderTexture*, const std::string&) { ++saved; });
    engine::Director::getInstance()->mainLoop();
    d.thumb->beginWithClear(0, 0, 0, 0);
    d.thumb->visit(d.picture);
    d.thumb->end();
    d.thumb->saveToFile("my/temp_s.png", true,
                        [&](engine::RenderTexture*, const std::string&) { ++saved; });
    engine::Director::getInstance()->mainLoop();
  }
  benchmark::DoNotOptimize(saved);
  release(d);
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_CopyPicturesOut)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveCanvasAndThumbnail)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
