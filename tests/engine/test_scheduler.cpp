// The scheduler: interval timers with repeat and delay, once-timers, per-frame updates by
// priority, pausing, changes from inside callbacks, and the unpaused hook the cloud client uses.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace engine::test {
namespace {

using engine::testing::EngineTest;

struct TimerRow {
  const char* what;
  float interval;
  unsigned int repeat;
  float delay;
  bool once;                       // scheduleOnce(delay)
  std::vector<int> firesOnFrames;  // 1 is the first frame after scheduling
};

class SchedulerTimers : public EngineTest, public ::testing::WithParamInterface<TimerRow> {};

TEST_P(SchedulerTimers, FireOnTheExpectedFrames) {
  const TimerRow& r = GetParam();
  Scene* scene = Scene::create();
  harness().runScene(scene);
  std::vector<int> fired;
  int frame = 0;  // fired callbacks note the frame being run
  auto cb = [&](float) { fired.push_back(frame); };
  if (r.once) {
    scene->scheduleOnce(cb, r.delay, "t");
  } else {
    scene->schedule(cb, r.interval, r.repeat, r.delay, "t");
  }
  for (frame = 1; frame <= 130; ++frame) harness().step();
  EXPECT_EQ(fired, r.firesOnFrames) << r.what;
}

std::vector<int> everyNth(int n, int count, int first) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(first + i * n);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerTimers,
    ::testing::Values(TimerRow{"every frame, 3 repeats", 0.f, 3, 0.f, false, {1, 2, 3, 4}},
                      TimerRow{"0.1 s forever", 0.1f, Scheduler::REPEAT_FOREVER, 0.f, false,
                               everyNth(6, 21, 6)},
                      TimerRow{"0.5 s twice", 0.5f, 1, 0.f, false, {30, 60}},
                      TimerRow{"1 s once after 0.25 s", 1.f, 0, 0.25f, false, {15}},
                      TimerRow{"delay then interval", 0.5f, 2, 1.f, false, {60, 90, 120}},
                      TimerRow{"once after 2 s", 0.f, 0, 2.f, true, {120}},
                      TimerRow{"once now", 0.f, 0, 0.f, true, {1}},
                      TimerRow{"interval shorter than a frame fires once a frame",
                               0.001f,
                               4,
                               0.f,
                               false,
                               {1, 2, 3, 4, 5}}),
    [](const auto& info) {
      std::string s = info.param.what;
      for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return s;
    });

class SchedulerTest : public EngineTest {
 protected:
  void SetUp() override {
    scene = Scene::create();
    harness().runScene(scene);
  }
  Scheduler* scheduler() { return harness().director()->getScheduler(); }
  Scene* scene = nullptr;
};

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenSchedulingOrder) {
  std::vector<std::string> order;
  int targets[5];
  scheduler()->scheduleUpdate(&targets[0], 5, false, [&](float) { order.push_back("p5"); });
  scheduler()->scheduleUpdate(&targets[1], -1, false, [&](float) { order.push_back("p-1"); });
  scheduler()->scheduleUpdate(&targets[2], 0, false, [&](float) { order.push_back("p0a"); });
  scheduler()->scheduleUpdate(&targets[3], 0, false, [&](float) { order.push_back("p0b"); });
  scheduler()->scheduleEveryFrame(&targets[4], [&](float) { order.push_back("hook"); });
  harness().step();
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "p-1", "p0a", "p0b", "p5"}));
  // A second schedule replaces the first (one update per target).
  order.clear();
  scheduler()->scheduleUpdate(&targets[0], -5, false, [&](float) { order.push_back("again"); });
  harness().step();
  EXPECT_EQ(order.front(), "hook");
  EXPECT_EQ(order[1], "again");
  EXPECT_EQ(order.size(), 5u);
  for (auto& t : targets) scheduler()->unscheduleAllForTarget(&t);
}

TEST_F(SchedulerTest, TheHookIsTheDirectorsSchedulerAndIgnoresPausing) {
  ASSERT_EQ(SchedulerHook::current(), scheduler());
  int owner = 0;
  int steps = 0;
  SchedulerHook::current()->scheduleEveryFrame(&owner, [&](float dt) {
    EXPECT_FLOAT_EQ(dt, 1.f / 60.f);
    ++steps;
  });
  scheduler()->pauseTarget(scene);  // pausing nodes does not touch it
  harness().step(3);
  EXPECT_EQ(steps, 3);
  SchedulerHook::current()->unscheduleEveryFrame(&owner);
  harness().step(3);
  EXPECT_EQ(steps, 3);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndEachOther) {
  int a = 0;
  int b = 0;
  scene->schedule(
      [&](float) {
        ++a;
        scene->unschedule("a");
        scene->unschedule("b");  // b has not run this frame and must not
      },
      "a");
  scene->schedule([&](float) { ++b; }, "b");
  harness().step(2);
  harness().step(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(scheduler()->getTimerCount(), 0u);
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleEverythingOfItsTarget) {
  int runs = 0;
  scene->schedule(
      [&](float) {
        ++runs;
        scene->unscheduleAllCallbacks();
      },
      "x");
  scene->scheduleUpdate();
  harness().step(3);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(scheduler()->isUpdateScheduled(scene));
}

TEST_F(SchedulerTest, UpdatesAddedDuringUpdatesStartNextFrame) {
  int target = 0;
  int inner = 0;
  int outer = 0;
  scheduler()->scheduleUpdate(scene, 0, false, [&](float) {
    if (outer++ == 0) {
      scheduler()->scheduleUpdate(&target, 10, false, [&](float) { ++inner; });
    }
  });
  harness().step();
  EXPECT_EQ(inner, 0);
  harness().step();
  EXPECT_EQ(inner, 1);
  scheduler()->unscheduleAllForTarget(&target);
}

TEST_F(SchedulerTest, RescheduleWithTheSameKeyChangesOnlyTheInterval) {
  std::vector<uint64_t> frames;
  auto cb = [&](float) { frames.push_back(harness().director()->getTotalFrames()); };
  uint64_t start = harness().director()->getTotalFrames();
  scene->schedule(cb, 0.5f, "k");
  harness().step(20);
  scene->schedule(cb, 0.25f, "k");  // elapsed so far (20 frames) is kept
  harness().step(20);
  // 21 frames make 0.35 s: it fires at once, then every 15 frames from there.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0] - start, 21u);
  EXPECT_EQ(frames[1] - start, 30u);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirElapsedTime) {
  int fired = 0;
  scene->scheduleOnce([&](float) { ++fired; }, 1.f, "once");
  harness().step(30);
  scheduler()->pauseTarget(scene);
  EXPECT_TRUE(scheduler()->isTargetPaused(scene));
  harness().step(100);
  EXPECT_EQ(fired, 0);
  scheduler()->resumeTarget(scene);
  harness().step(29);
  EXPECT_EQ(fired, 0);
  harness().step();
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, TimeScaleScalesTheStep) {
  float seen = 0.f;
  scheduler()->setTimeScale(2.f);
  scene->schedule([&](float dt) { seen = dt; }, "s");
  harness().step(2);
  EXPECT_FLOAT_EQ(seen, 2.f / 60.f);
}

// A node on stage that pause() holds. What is added to it then waits with the rest of its work
// until resume(), whether or not it had any when it was paused.
class CountingNode : public Node {
 public:
  static CountingNode* create(int* count) {
    auto* node = new CountingNode();
    node->init();
    node->count_ = count;
    return static_cast<CountingNode*>(node->autorelease());
  }
  void update(float) override { ++*count_; }

 private:
  int* count_ = nullptr;
};

struct PausedRow {
  const char* what;
  std::function<void(CountingNode*, int*)> add;
};

void PrintTo(const PausedRow& row, std::ostream* os) {
  *os << row.what;
}

class PausedNode : public EngineTest, public ::testing::WithParamInterface<PausedRow> {
 protected:
  // A frame that also sends the custom event the listener row waits for.
  void frame() {
    harness().director()->getEventDispatcher()->dispatchCustomEvent("ping");
    harness().step();
  }
};

TEST_P(PausedNode, WorkAddedToItJoinsItsPausedState) {
  const PausedRow& row = GetParam();
  Scene* scene = Scene::create();
  harness().runScene(scene);
  int count = 0;
  CountingNode* node = CountingNode::create(&count);
  scene->addChild(node);
  for (bool busy : {false, true}) {  // with nothing else to hold, and beside a running timer
    if (busy) node->schedule([](float) {}, 0.5f, "busy");
    node->pause();
    ASSERT_TRUE(node->isRunning());
    ASSERT_TRUE(node->isPaused());
    row.add(node, &count);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(count, 0) << row.what << (busy ? ", beside a timer" : "");
    node->resume();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_GT(count, 0) << row.what << (busy ? ", beside a timer" : "");
    node->unscheduleAllCallbacks();
    node->stopAllActions();
    harness().director()->getEventDispatcher()->removeEventListenersForTarget(node);
    count = 0;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PausedNode,
    ::testing::Values(
        PausedRow{"timer", [](CountingNode* n, int* c) { n->schedule([c](float) { ++*c; }, "t"); }},
        PausedRow{"once",
                  [](CountingNode* n, int* c) { n->scheduleOnce([c](float) { ++*c; }, 0.f, "o"); }},
        PausedRow{"update", [](CountingNode* n, int*) { n->scheduleUpdate(); }},
        PausedRow{"action",
                  [](CountingNode* n, int* c) { n->runAction(CallFunc::create([c] { ++*c; })); }},
        PausedRow{"listener",
                  [](CountingNode* n, int* c) {
                    n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                        EventListenerCustom::create("ping", [c](EventCustom*) { ++*c; }), n);
                  }}),
    [](const auto& info) { return std::string(info.param.what); });

// The cloud client's hook step belongs to no target: its owner's pause, its owner's own update
// and the removal of the owner's work leave it running, and it runs before every update.
TEST_F(SchedulerTest, TheHookIsKeptApartFromItsOwnersUpdates) {
  std::vector<std::string> order;
  int count = 0;
  CountingNode* owner = CountingNode::create(&count);
  scene->addChild(owner);
  scheduler()->scheduleEveryFrame(owner, [&](float) { order.push_back("hook"); });
  scheduler()->scheduleUpdate(&order, INT_MIN, false, [&](float) { order.push_back("first"); });
  owner->scheduleUpdate();  // the owner's own update does not replace the hook
  harness().step();
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "first"}));
  EXPECT_EQ(count, 1);

  order.clear();
  owner->pause();  // nor does pausing the owner stop it
  harness().step();
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "first"}));
  EXPECT_EQ(count, 1);

  order.clear();
  owner->unscheduleUpdate();
  owner->unscheduleAllCallbacks();  // nor does unscheduling the owner's work
  harness().step();
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "first"}));

  order.clear();
  scheduler()->unscheduleEveryFrame(owner);  // only its own removal does
  harness().step();
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  scheduler()->unscheduleAllForTarget(&order);
}

}  // namespace
}  // namespace engine::test
