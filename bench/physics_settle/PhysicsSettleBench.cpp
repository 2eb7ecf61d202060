// Frame steps of a physics scene while 40 circles and 50 polygons fall onto a floor and settle
// (the first 5 s, 300 frames). The baseline is the same loop over a world holding only the
// floor. Reported per frame: the time, and budget_ratio, the frame time over the 16.7 ms frame
// budget; the ratio of the two benchmarks' times is the cost of the bodies themselves.

#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;

constexpr double kFrameBudgetSeconds = 0.0167;
constexpr int kFramesPerRun = 300;

void place(Scene* scene, PhysicsBody* body, const Vec2& at) {
  Node* node = Node::create();
  node->setPosition(at);
  setPhysicsBody(node, body);
  scene->addChild(node);
}

void buildScene(int circles, int polygons) {
  Director::reset();
  Director* d = Director::getInstance();
  GLView* view = GLView::create("bench");
  view->setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
  d->setOpenGLView(view);
  PhysicsScene* scene = PhysicsScene::create();
  scene->getPhysicsWorld()->setGravity({0.f, -600.f});
  d->runWithScene(scene);
  PhysicsBody* floor = PhysicsBody::createBox({1024.f, 10.f});
  floor->setDynamic(false);
  place(scene, floor, {512.f, 0.f});
  place(scene, PhysicsBody::createEdgeBox({1024.f, 2000.f}), {512.f, 1000.f});
  for (int i = 0; i < circles; ++i) {
    place(scene, PhysicsBody::createCircle(14.f + static_cast<float>(i % 4) * 3.f),
          {100.f + static_cast<float>(i % 10) * 80.f, 100.f + static_cast<float>(i / 10) * 60.f});
  }
  const Vec2 pentagon[] = {{0, 20}, {19, 6}, {12, -16}, {-12, -16}, {-19, 6}};
  for (int i = 0; i < polygons; ++i) {
    place(scene, PhysicsBody::createPolygon(pentagon, 5),
          {130.f + static_cast<float>(i % 10) * 80.f, 400.f + static_cast<float>(i / 10) * 60.f});
  }
  d->mainLoop();  // the scene enters and the set-up's pooled objects drain
}

void runSettle(benchmark::State& state, int circles, int polygons) {
  Log::setEchoToStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    buildScene(circles, polygons);  // resets the director
    Director* d = Director::getInstance();
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerRun; ++i) d->mainLoop();
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerRun);
  // Seconds per frame over the budget: 1 / (frames per second x budget).
  state.counters["budget_ratio"] = benchmark::Counter(
      static_cast<double>(kFramesPerRun) * kFrameBudgetSeconds,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Director::reset();
}

void BM_FloorOnly(benchmark::State& state) {
  runSettle(state, 0, 0);
}
void BM_CirclesAndPolygonsSettling(benchmark::State& state) {
  runSettle(state, 40, 50);
}

BENCHMARK(BM_FloorOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CirclesAndPolygonsSettling)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

