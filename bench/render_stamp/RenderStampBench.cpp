// The work of one long finger move on the drawing canvas: 300 stamps, one point apart, of a
// 64 x 64 soft white brush tinted with a palette colour at opacity 200, scale 2.1 and a random
// rotation each, into a 768 x 768 render target inside one begin/end.
// Baselines (same run): the same 300 transformed stamps painted with cairo directly from a
// pre-tinted brush, the floor any cairo-based renderer pays; and the renderer drawing them with
// one thread, the single-threaded path.
// Reported, in wall-clock time: time per move; budget_ratio, that time over the 16.7 ms frame
// budget (aim: <= 0.3); threads, the renderer's thread count; baseline_ratio, its time per move
// over the raw cairo baseline's; and for the default thread count vs_one_thread, its time per
// move over the single-threaded one's in this run (baselines run first; their fastest
// repetition is the reference).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr int kStamps = 300;
constexpr int kCanvas = 768;
constexpr int kBrush = 64;

std::vector<uint8_t> brushPixels() {
  std::vector<uint8_t> px(kBrush * kBrush * 4);
  for (int y = 0; y < kBrush; ++y) {
    for (int x = 0; x < kBrush; ++x) {
      double d = std::hypot(x + 0.5 - kBrush / 2.0, y + 0.5 - kBrush / 2.0) / (kBrush / 2.0);
      auto a = static_cast<uint8_t>(d >= 1 ? 0 : d < 0.8 ? 255 : 255 * (1 - d) / 0.2);
      uint8_t* p = &px[(y * kBrush + x) * 4];
      p[0] = p[1] = p[2] = p[3] = a;  // white, premultiplied
    }
  }
  return px;
}

void addBudgetRatio(benchmark::State& state, double secondsPerMove) {
  state.counters["budget_ratio"] = secondsPerMove / kFrameBudgetSeconds;
}

// Seconds per move of the raw cairo baseline and of the renderer on one thread in this run (their
// fastest repetitions), 0 until they ran.
double gBaselineSecondsPerMove = 0;
double gOneThreadSecondsPerMove = 0;

void keepFastest(double& fastest, double seconds) {
  fastest = fastest > 0 ? std::min(fastest, seconds) : seconds;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// state.range(0): the renderer's thread count, 0 for its default.
void BM_StampMove(benchmark::State& state) {
  engine::Log::setEchoToStderr(false);
  engine::Renderer::setThreadCount(static_cast<int>(state.range(0)));
  std::vector<uint8_t> px = brushPixels();
  auto* texture = new engine::Texture2D();
  texture->initWithData(px.data(), kBrush, kBrush);
  engine::RenderTexture* canvas = engine::RenderTexture::create(kCanvas, kCanvas);
  canvas->retain();
  engine::Sprite* stamp = engine::Sprite::createWithTexture(texture);
  stamp->retain();
  stamp->setColor({250, 98, 82});
  stamp->setOpacity(200);
  stamp->setScale(2.1f);
  std::srand(7);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    canvas->begin();
    for (int i = 0; i < kStamps; ++i) {
      stamp->setPosition(234.f + i, 384.f + 0.3f * i);
      stamp->setRotation(static_cast<float>(std::rand() % 360));
      canvas->visit(stamp);
    }
    canvas->end();
  }
  const double perMove = secondsSince(start) / static_cast<double>(state.iterations());
  addBudgetRatio(state, perMove);
  state.counters["threads"] = engine::Renderer::getThreadCount();
  if (gBaselineSecondsPerMove > 0) {
    state.counters["baseline_ratio"] = perMove / gBaselineSecondsPerMove;
  }
  if (engine::Renderer::getThreadCount() == 1) {
    keepFastest(gOneThreadSecondsPerMove, perMove);
  } else if (gOneThreadSecondsPerMove > 0) {
    state.counters["vs_one_thread"] = perMove / gOneThreadSecondsPerMove;
  }
  stamp->release();
  canvas->release();
  texture->release();
  engine::Director::reset();
  engine::Renderer::setThreadCount(0);
}

void BM_StampMoveRawCairo(benchmark::State& state) {
  std::vector<uint8_t> px = brushPixels();
  cairo_surface_t* brush = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBrush, kBrush);
  unsigned char* bd = cairo_image_surface_get_data(brush);
  const int bs = cairo_image_surface_get_stride(brush);
  for (int y = 0; y < kBrush; ++y) {
    for (int x = 0; x < kBrush; ++x) {
      const uint8_t* p = &px[(y * kBrush + x) * 4];
      uint32_t a = p[3] * 200 / 255;
      uint32_t r = p[0] * 250 / 255 * 200 / 255, g = p[1] * 98 / 255 * 200 / 255,
               b = p[2] * 82 / 255 * 200 / 255;
      reinterpret_cast<uint32_t*>(bd + y * bs)[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(brush);
  cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvas, kCanvas);
  std::srand(7);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    cairo_t* cr = cairo_create(canvas);
    for (int i = 0; i < kStamps; ++i) {
      cairo_save(cr);
      cairo_translate(cr, 234.0 + i, kCanvas - (384.0 + 0.3 * i));
      cairo_rotate(cr, (std::rand() % 360) * M_PI / 180.0);
      cairo_scale(cr, 2.1, 2.1);
      cairo_translate(cr, -kBrush / 2.0, -kBrush / 2.0);
      cairo_set_source_surface(cr, brush, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(canvas);
  }
  const double perMove = secondsSince(start) / static_cast<double>(state.iterations());
  keepFastest(gBaselineSecondsPerMove, perMove);
  addBudgetRatio(state, perMove);
  cairo_surface_destroy(canvas);
  cairo_surface_destroy(brush);
}

BENCHMARK(BM_StampMoveRawCairo)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// One thread first: it is the baseline of the default count.
BENCHMARK(BM_StampMove)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

