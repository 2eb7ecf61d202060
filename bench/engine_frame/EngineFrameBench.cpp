// One frame step of the director with no drawing. The loaded scene has 1,000 sprites, each
// running RepeatForever(Sequence(MoveBy, RotateBy, DelayTime)), and 200 one-by-one listeners
// that a touch passes through every frame. The baseline is the same loop over an empty scene.
// Reported: time per frame (median of the repetitions) and budget_ratio, the frame time over
// the 16.7 ms frame budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/InputEvent.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace {

using namespace engine;

constexpr double kFrameBudgetSeconds = 0.0167;

// Builds the scene: `sprites` sprites with actions, `listeners` of them with a touch listener.
void buildScene(int sprites, int listeners) {
  Director::reset();
  Director* d = Director::getInstance();
  GLView* view = GLView::create("bench");
  view->setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
  d->setOpenGLView(view);
  Scene* scene = Scene::create();
  d->runWithScene(scene);

  std::vector<uint8_t> pixels(16 * 16 * 4, 255);
  auto* texture = new Texture2D();
  texture->initWithData(pixels.data(), 16, 16);
  for (int i = 0; i < sprites; ++i) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(static_cast<float>(i % 40) * 25.f, static_cast<float>(i / 40) * 30.f);
    scene->addChild(s, i % 7);
    s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 5)),
                                                        RotateBy::create(0.25f, 90.f),
                                                        DelayTime::create(0.1f), nullptr)));
    if (i < listeners) {
      auto* l = EventListenerTouchOneByOne::create();
      // A typical hit test; listeners do not swallow, so the touch reaches all of them.
      l->onTouchBegan = [s](Touch* t, Event*) {
        return s->getBoundingBox().containsPoint(s->getParent()->convertTouchToNodeSpace(t));
      };
      d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, s);
    }
  }
  texture->release();
  d->mainLoop();  // drains the set-up's pooled objects
}

void queueTouch() {
  Director* d = Director::getInstance();
  InputEvent began;
  began.kind = InputEvent::Kind::TOUCH_BEGAN;
  began.touches = {{0, Vec2(512, 384)}};
  d->queueInput(began);
  InputEvent ended = began;
  ended.kind = InputEvent::Kind::TOUCH_ENDED;
  d->queueInput(ended);
}

// Seconds per frame over `frames` frames of the scene built now (the benchmark's own timer is
// not readable from inside the run, so the ratios use this steady clock).
double secondsPerFrame(int frames) {
  Director* d = Director::getInstance();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    queueTouch();
    d->mainLoop();
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / frames;
}

void runFrames(benchmark::State& state, int sprites, int listeners) {
  Log::setEchoToStderr(false);
  // The baseline of this run: the same loop over an empty scene.
  buildScene(0, 0);
  const double empty = secondsPerFrame(2000);
  buildScene(sprites, listeners);
  Director* d = Director::getInstance();
  int64_t frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    queueTouch();
    d->mainLoop();
    ++frames;
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const double perFrame = took.count() / static_cast<double>(frames);
  state.counters["budget_ratio"] = perFrame / kFrameBudgetSeconds;
  state.counters["vs_empty_frame"] = perFrame / empty;
  Director::reset();
}

void BM_EmptyFrame(benchmark::State& state) {
  runFrames(state, 0, 0);
}
void BM_LoadedFrame(benchmark::State& state) {
  runFrames(state, 1000, 200);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadedFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

