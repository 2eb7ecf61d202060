// Saving a drawing: a 768 x 768 canvas covered with 600 tinted stamps is saved as PNG with alpha,
// then a 300 x 300 thumbnail of it is drawn and saved too, as the drawing page's save does. The
// frames are paced at 60 a second, as the window paces them, and what counts is how long the
// main loop is held up: the frame the save is asked in (with the call) and the frames up to and
// including the one that runs its completion.
// Baselines (same run): copying the two pictures out of their targets; and the save as it was
// done on the main loop, unpremultiplied by division and encoded with libpng's defaults inside
// the drawing phase.
// Reported: time per save of both files (the longest frame of the two saves), stall_ratio, the
// longest main-loop stall of a save over one 16.7 ms frame, and for the worker's saves
// vs_main_loop, their stall over the main-loop saves' in this run.

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench/BenchRun.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::nanoseconds kFrame(16'666'667);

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

void drawThumbnail(Drawing& d) {
  d.thumb->beginWithClear(0, 0, 0, 0);
  d.thumb->visit(d.picture);
  d.thumb->end();
}

// The save as the main loop used to do it: straight colours by division, libpng's default
// compression and filters, the file written before the frame goes on.
void saveOnTheMainLoop(engine::RenderTexture* target, const std::string& path) {
  const engine::Image picture = target->newImage();
  std::vector<uint8_t> straight = picture.getData();
  for (size_t i = 0; i < straight.size(); i += 4) {
    const int a = straight[i + 3];
    for (size_t c = i; c < i + 3; ++c) {
      straight[c] =
          a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (straight[c] * 255 + a / 2) / a));
    }
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.getWidth(), picture.getHeight(), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.getHeight(); ++y) {
    png_write_row(png, straight.data() + static_cast<size_t>(y) * picture.getWidth() * 4);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Runs frames at 60 a second until `done` or `limit` frames; the longest frame's seconds.
template <typename Done>
double pacedFrames(Clock::time_point& next, const Done& done, int limit) {
  double longest = 0;
  for (int i = 0; i < limit && !done(); ++i) {
    std::this_thread::sleep_until(next);
    const auto start = Clock::now();
    engine::Director::getInstance()->mainLoop();
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
    next = start + kFrame;
  }
  return longest;
}

// Seconds of the longest stall of the main-loop saves in this run (their median run), 0 before.
double gMainLoopStall = 0;

// Times both saves of each iteration through `save`, which asks for one save in the frame it is
// called in; the completion counts `saved`.
template <typename Save>
void timeSaves(benchmark::State& state, const Save& save, bool worker) {
  engine::Log::setEchoToStderr(false);
  const std::string dir = folder();
  Drawing d = makeDrawing();
  int saved = 0;
  std::vector<double> stalls;
  Clock::time_point next = Clock::now();
  for (auto _ : state) {
    double longest = 0;
    for (int which = 0; which < 2; ++which) {
      std::this_thread::sleep_until(next);
      // The frame that asks: the drawing of the thumbnail, the call, then the frame itself.
      const auto start = Clock::now();
      const int before = saved;
      if (which == 1) drawThumbnail(d);
      save(which == 0 ? d.canvas : d.thumb, which == 0 ? "my/temp.png" : "my/temp_s.png", saved);
      engine::Director::getInstance()->mainLoop();
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
      next = start + kFrame;
      longest = std::max(longest, pacedFrames(
                                      next, [&] { return saved > before; }, 10));
    }
    state.SetIterationTime(longest);
    stalls.push_back(longest);
  }
  std::sort(stalls.begin(), stalls.end());
  const double median = stalls.empty() ? 0 : stalls[stalls.size() / 2];
  state.counters["stall_ratio"] = median / std::chrono::duration<double>(kFrame).count();
  state.counters["worst_stall_ratio"] =
      stalls.empty() ? 0 : stalls.back() / std::chrono::duration<double>(kFrame).count();
  if (!worker) {
    gMainLoopStall = median;
  } else if (gMainLoopStall > 0) {
    state.counters["vs_main_loop"] = median / gMainLoopStall;
  }
  release(d);
  std::filesystem::remove_all(dir);
}

void BM_CopyPicturesOut(benchmark::State& state) {
  engine::Log::setEchoToStderr(false);
  Drawing d = makeDrawing();
  for (auto _ : state) {
    engine::Image a = d.canvas->newImage();
    drawThumbnail(d);
    engine::Image b = d.thumb->newImage();
    benchmark::DoNotOptimize(a.getData().data());
    benchmark::DoNotOptimize(b.getData().data());
  }
  release(d);
}

void BM_SaveOnTheMainLoop(benchmark::State& state) {
  timeSaves(
      state,
      [](engine::RenderTexture* target, const std::string& name, int& saved) {
        const std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
        engine::Director::getInstance()->addDrawPhaseJob([target, path, &saved] {
          saveOnTheMainLoop(target, path);
          ++saved;
        });
      },
      false);
}

void BM_SaveCanvasAndThumbnail(benchmark::State& state) {
  timeSaves(
      state,
      [](engine::RenderTexture* target, const std::string& name, int& saved) {
        target->saveToFile(name, true,
                           [&saved](engine::RenderTexture*, const std::string&) { ++saved; });
      },
      true);
}

BENCHMARK(BM_CopyPicturesOut)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The main-loop saves first: they are the baseline of the worker's.
BENCHMARK(BM_SaveOnTheMainLoop)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::sized(20, 2))
    ->Repetitions(bench::sized(3, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveCanvasAndThumbnail)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::sized(20, 2))
    ->Repetitions(bench::sized(3, 1))
    ->ReportAggregatesOnly(true);

}  // namespace

