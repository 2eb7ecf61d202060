// The director: the view and design resolution, the frame order, scene switching with and
// without the fade, stopping and restarting the loop, and program end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/actions/CallFunc.h"
#include "engine/base/Clock.h"
#include "engine/director/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/Harness.h"
#include "hook_recorder.h"

namespace engine::test {
namespace {

using engine::testing::EngineTest;
using engine::testing::Harness;
using engine::testing::HarnessOptions;

// --- view -----------------------------------------------------------------------------------

struct ViewRow {
  Size frame;
  // Expected width in design units: frame width times 768 over frame height. A 960x640 frame gives
  // 960 * 768 / 640 = 1152, and the portrait 800x1280 frame gives 800 * 768 / 1280 = 480, narrower
  // than the 1024 design width.
  float visibleWidth;
};

class DirectorView : public ::testing::TestWithParam<ViewRow> {};

// The frame has to go into the options before the harness is built, because the view is measured
// right after construction. With a fixed height the design width gives way: the visible area
// starts at the origin and equals the window size, so nothing is cropped or letterboxed. Only the
// pixel size still reports the raw frame.
TEST_P(DirectorView, FixedHeightKeepsTheDesignHeightAndTheFrameAspect) {
  HarnessOptions options;
  options.frameSize = GetParam().frame;
  Harness h(options);
  Director* d = h.director();
  EXPECT_FLOAT_EQ(d->getVisibleSize().height, 768.f);
  EXPECT_FLOAT_EQ(d->getVisibleSize().width, GetParam().visibleWidth);
  EXPECT_EQ(d->getWinSize(), d->getVisibleSize());
  EXPECT_EQ(d->getVisibleOrigin(), Vec2::ZERO);
  EXPECT_EQ(d->getWinSizeInPixels(), GetParam().frame);
  // One scale follows from the height alone: a 2048x1536 frame gives 1536 / 768 = 2, so its 2048
  // pixels of width come out as 1024 units.
  EXPECT_FLOAT_EQ(d->getOpenGLView()->getScaleX(), GetParam().frame.height / 768.f);
}

INSTANTIATE_TEST_SUITE_P(Frames, DirectorView,
                         ::testing::Values(ViewRow{{1024, 768}, 1024.f},
                                           ViewRow{{2048, 1536}, 1024.f},
                                           ViewRow{{1280, 720}, 1280.f * 768.f / 720.f},
                                           ViewRow{{1920, 1080}, 1920.f * 768.f / 1080.f},
                                           ViewRow{{960, 640}, 1152.f},
                                           ViewRow{{800, 1280}, 480.f}));

// Without a view the director falls back to 1024x768, so code that asks for the window size before
// a view exists still gets a usable answer. Setting a view later replaces that fallback with the
// view's own figures.
TEST(DirectorViewOptions, WithoutAViewTheDesignSizeIsTheDefaultAndTheViewKeepsItsTitle) {
  HarnessOptions options;
  options.createView = false;
  Harness h(options);
  EXPECT_EQ(h.director()->getOpenGLView(), nullptr);
  EXPECT_EQ(h.director()->getWinSize(), Size(1024, 768));
  GLView* view = GLView::create("Vumbo Box");
  view->setFrameSize(1280, 720);
  view->setDesignResolutionSize(1024, 768, ResolutionPolicy::FIXED_HEIGHT);
  h.director()->setOpenGLView(view);
  EXPECT_EQ(h.director()->getOpenGLView()->getViewName(), "Vumbo Box");
  EXPECT_TRUE(view->isOpenGLReady());
  // The frame may change later (a rotated or resized window); the design follows.
  view->setFrameSize(1024, 768);
  // The design resolution is not set again after the resize. At 1280x720 the width was about
  // 1365.33; the new frame brings it to 1024 through the policy the view remembers.
  EXPECT_FLOAT_EQ(h.director()->getVisibleSize().width, 1024.f);
}

// The attributes are static state of the view class, so this runs with neither a harness nor a
// view. That is what lets an application choose them before its first view is made.
TEST(DirectorViewOptions, ContextAttributesAreKept) {
  GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
  GLView::setGLContextAttrs(attrs);
  GLContextAttrs got = GLView::getGLContextAttrs();
  EXPECT_EQ(got.alphaBits, 8);
  EXPECT_EQ(got.depthBits, 24);
  EXPECT_EQ(got.stencilBits, 8);
}

// --- frame order ----------------------------------------------------------------------------

// A scene that notes its physics step, to see where step 5 falls.
class PhysicsProbe : public Scene {
 public:
  // Borrowed from the test and null until set, in which case the physics step goes unrecorded. The
  // vector must outlive the frames that are stepped.
  std::vector<std::string>* order = nullptr;
  void stepPhysics(float) override {
    if (order) order->push_back("physics");
  }
};

// Each phase gets one probe that appends a word to the shared list, then a single step is run and
// the whole list compared. Registration order differs from the expected order on purpose in
// places: the timer is set up before the touch is queued, yet input comes first. A new phase or a
// moved one shows up as a shifted word.
TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  std::vector<std::string> order;
  auto* scene = new PhysicsProbe();
  scene->init();
  scene->autorelease();
  scene->order = &order;
  harness().runScene(scene);

  Node* n = Node::create();
  scene->addChild(n);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    order.push_back("input");
    return true;
  };
  // The listener hangs on a node that is already on stage, since a listener whose node is off
  // stage is passed over.
  harness().director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
  n->runAction(CallFunc::create([&] { order.push_back("action"); }));
  // An update runs in each frame, unlike the one-shot probes around it, so the size check caps
  // what it can add to the list at eight words.
  harness().director()->getScheduler()->scheduleUpdate(n, 0, false, [&](float) {
    if (order.size() < 8) order.push_back("update");
  });
  // A delay of zero makes the timer due in the very next frame, after that frame's per-frame
  // updates.
  n->scheduleOnce([&](float) { order.push_back("timer"); }, 0.f, "once");

  // Its destructor is the probe for the autorelease pool: the word is written when the last
  // reference goes.
  struct Pooled : Ref {
    std::vector<std::string>* order;
    ~Pooled() override { order->push_back("drain"); }
  };
  auto* pooled = new Pooled();
  pooled->order = &order;

  // This hands the creator's reference to the pool, so the drain at the end of the frame destroys
  // the object. With a further retain it would survive and the last word would be missing.
  pooled->autorelease();
  harness().touchBegin(0, {5, 5});
  Scene* next = RecScene::make("next", nullptr);
  next->retain();
  // The hook tells the two scenes apart by pointer, which shows where the deferred switch falls.
  // Getting "draw(next)" in the same frame as the old scene's "physics" means the switch lies
  // between the physics step and drawing.
  harness().director()->setDrawHook(
      [&](Scene* s) { order.push_back(s == next ? "draw(next)" : "draw(old)"); });
  harness().director()->addDrawPhaseJob([&] { order.push_back("job"); });
  harness().director()->replaceScene(next);
  harness().step();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "action", "update", "timer", "physics",
                                             "draw(next)", "job", "drain"}));
  next->release();
}

// Action and update are both registered before the node has seen a frame, so neither may be held
// back to the second one. One step must produce both words, the action first.
TEST_F(EngineTest, TheFirstFrameStepsActionsBeforeUpdatesAndTimers) {
  std::vector<std::string> order;
  Scene* scene = Scene::create();
  harness().runScene(scene);
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(CallFunc::create([&] { order.push_back("action"); }));
  harness().director()->getScheduler()->scheduleUpdate(n, 0, false,
                                                       [&](float) { order.push_back("update"); });
  harness().step();
  EXPECT_EQ(order, (std::vector<std::string>{"action", "update"}));
}

// After the extra retain the count is 2: one reference owed to the pool and one held here. The
// drain takes the pool's share and leaves 1, which the test gives back itself. A bare create would
// have left the pointer dangling after the step.
TEST_F(EngineTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
  Node* n = Node::create();
  n->retain();
  EXPECT_EQ(n->getReferenceCount(), 2u);
  harness().step();
  EXPECT_EQ(n->getReferenceCount(), 1u);
  n->release();
  // The contrasting case: createRetained leaves the first reference with the caller, so a frame
  // does not change the count and the caller must release it.
  Node* owned = createRetained<Node>();
  harness().step();
  EXPECT_EQ(owned->getReferenceCount(), 1u);  // the creator's reference, not pooled
  owned->release();
}

// --- scene switching ------------------------------------------------------------------------

class SceneSwitch : public EngineTest {
 protected:
  // Scene A is on stage before each test body starts, so the journal already holds its two entry
  // hooks. Tests that compare the whole journal clear it first.
  void SetUp() override {
    a = RecScene::make("A", &journal);
    a->retain();  // tests look at it after it has left the stage
    harness().runScene(a);
  }
  void TearDown() override {
    // The hooks write to the journal, so the scenes leave before it goes.
    Director::reset();
    // Balances the retain in SetUp, and comes after the reset so that the scene is still alive
    // while the director takes it down.
    a->release();
  }
  // Being a member of the derived fixture, it is destroyed before anything the base class owns,
  // which is why TearDown can't leave the scenes to the base.
  Journal journal;
  RecScene* a = nullptr;
};

// Starting the first scene needs no frame step, unlike a replacement. A journal entry reads as the
// node, the hook, and the name of the scene that was running at that moment.
TEST_F(SceneSwitch, RunWithSceneEntersAtOnce) {
  EXPECT_EQ(journal, (Journal{{"A", "enter", "A"}, {"A", "enterDone", "A"}}));
  EXPECT_EQ(harness().director()->getRunningScene(), a);
}

TEST_F(SceneSwitch, ReplaceIsDeferredAndTheOldSceneLeavesWhileStillRunning) {
  journal.clear();
  RecScene* b = RecScene::make("B", &journal);
  RecNode* child = RecNode::make("a1", &journal);
  a->addChild(child);
  // Adding a child to a running scene sends the child its own entry hooks, so the journal is
  // emptied again to leave the switch alone in it.
  journal.clear();
  harness().director()->replaceScene(b);
  EXPECT_EQ(harness().director()->getRunningScene(), a);
  EXPECT_TRUE(journal.empty());
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), b);
  // Each leaving phase goes through the whole tree, parent before child, before the next phase
  // begins. The third column stays "A" until the old scene is cleaned up, so code in an exit hook
  // still sees its own scene as the running one. B enters after that.
  EXPECT_EQ(journal, (Journal{{"A", "exitStart", "A"},
                              {"a1", "exitStart", "A"},
                              {"A", "exit", "A"},
                              {"a1", "exit", "A"},
                              {"A", "cleanup", "A"},
                              {"a1", "cleanup", "A"},
                              {"B", "enter", "B"},
                              {"B", "enterDone", "B"}}));
}

// There is one pending slot and not a queue. B is pushed out before the switch and must get no
// hook at all, neither entry nor exit.
TEST_F(SceneSwitch, TheLastReplaceBeforeTheSwitchPointWins) {
  journal.clear();
  RecScene* b = RecScene::make("B", &journal);
  RecScene* c = RecScene::make("C", &journal);
  harness().director()->replaceScene(b);
  harness().director()->replaceScene(c);
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), c);
  for (const auto& e : journal) EXPECT_NE(e.who, "B") << e;
}

TEST_F(SceneSwitch, AReplaceFromAnEntryHookWaitsForTheNextFrame) {
  // The pointer is not retained. That holds here because the hook runs within the same frame's
  // switch, before the pool drains, and passes the scene on to the director.
  struct Chain : Scene {
    Scene* then = nullptr;
    void onEnterTransitionDidFinish() override {
      Scene::onEnterTransitionDidFinish();
      if (then) Director::getInstance()->replaceScene(then);
    }
  };
  auto* bridge = new Chain();
  bridge->init();
  bridge->setName("bridge");
  bridge->autorelease();
  RecScene* target = RecScene::make("T", &journal);
  bridge->then = target;
  harness().director()->replaceScene(bridge);
  // The request comes from inside the switch itself. This step must end with the bridge running,
  // not carry on to the target, so a chain of such scenes advances by one scene per frame.
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), bridge);
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), target);
}

TEST_F(SceneSwitch, FadeEntersTheNewSceneAtTheStartAndFinishesItAtTheEnd) {
  journal.clear();
  RecScene* b = RecScene::make("B", &journal);
  // The name matters: it is what the journal's third column shows while the transition is the
  // running scene.
  TransitionFade* fade = TransitionFade::create(1.f, b, Color3B::WHITE);
  fade->setName("fade");
  harness().director()->replaceScene(fade);
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), fade);
  // Both scenes are on stage during the fade. A has begun to leave but has not exited, and B has
  // entered but is not told that its entry is done, so B should not count on being the running
  // scene yet.
  EXPECT_EQ(journal, (Journal{{"A", "exitStart", "fade"}, {"B", "enter", "fade"}}));
  EXPECT_TRUE(a->isRunning());
  EXPECT_TRUE(b->isRunning());
  EXPECT_EQ(fade->getFadeColor(), Color3B::WHITE);

  // Half way the colour is full and the incoming scene is the one shown.
  harness().step(29);
  // The switch frame doesn't count towards the fade. After 29 of the 30 frames to half time the
  // cover is about 29 / 30 * 255 = 246, just short of full, and A is still the scene shown.
  EXPECT_GT(fade->getFadeLayer()->getOpacity(), 240);
  EXPECT_TRUE(a->isVisible());
  harness().step(2);
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(b->isVisible());
  // The change at half time touches visibility alone; no stage hook fires for it.
  EXPECT_EQ(journal.size(), 2u);

  // 60 frames of 1/60 s after the switch, the fade ends and hands over.
  harness().step(28);
  // 29 + 2 + 28 = 59 frames since the switch, one short of the full second.
  EXPECT_EQ(harness().director()->getRunningScene(), fade);
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), b);
  EXPECT_EQ(journal, (Journal{{"A", "exitStart", "fade"},
                              {"B", "enter", "fade"},
                              {"A", "exit", "fade"},
                              {"A", "cleanup", "fade"},
                              {"B", "enterDone", "B"}}));
  EXPECT_FALSE(a->isRunning());
  EXPECT_TRUE(b->isRunning());
  EXPECT_TRUE(harness().director()->getEventDispatcher()->isEnabled());
}

TEST_F(SceneSwitch, TouchesAreOffDuringTheFade) {
  RecScene* b = RecScene::make("B", &journal);
  int touches = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++touches;
    return false;
  };
  // B has entered as soon as the fade starts, so this listener is live during it. The zero below
  // therefore comes from the dispatcher being switched off, not from a node that is off stage.
  harness().director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, b);
  harness().director()->replaceScene(TransitionFade::create(0.5f, b));
  harness().step();
  harness().tap({1, 1});
  EXPECT_EQ(touches, 0);
  // Half a second is 30 frames of 1/60 s. The listener declines the touch, so each tap can raise
  // the count by one at most.
  harness().step(30);
  EXPECT_EQ(harness().director()->getRunningScene(), b);
  harness().tap({1, 1});
  EXPECT_EQ(touches, 1);
}

// Touches are off while a fade runs, but a finger that comes up meanwhile is up afterwards;
// otherwise its next tap would be taken for a second "began" and lost.
class FadeLift : public SceneSwitch, public ::testing::WithParamInterface<bool> {};

TEST_P(FadeLift, AFingerLiftedDuringAFadeIsUpAfterIt) {
  const bool cancelled = GetParam();
  EventDispatcher* dispatcher = harness().director()->getEventDispatcher();
  std::vector<std::string> seen;
  auto listen = [&](Scene* scene, const std::string& name) {
    auto* listener = EventListenerTouchOneByOne::create();
    // The name is captured by value because the callback outlives the call that made it; the list
    // is shared by reference so that both scenes write to one sequence.
    listener->onTouchBegan = [&seen, name](Touch*, Event*) {
      seen.push_back(name + " began");
      return true;
    };
    listener->onTouchEnded = [&seen, name](Touch*, Event*) { seen.push_back(name + " ended"); };
    listener->onTouchCancelled = [&seen, name](Touch*, Event*) {
      seen.push_back(name + " cancelled");
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
  };
  listen(a, "A");
  harness().touchBegin(0, {1, 1});
  harness().step();
  RecScene* b = RecScene::make("B", &journal);
  listen(b, "B");
  harness().director()->replaceScene(TransitionFade::create(0.5f, b));
  // The switch frame plus four frames of the fade, so the finger comes up well before the 30
  // frames are over.
  harness().step(5);
  if (cancelled) {
    harness().touchCancel(0, {1, 1});
  } else {
    harness().touchEnd(0, {1, 1});
  }
  harness().step();
  // The lift is taken off the books although no listener hears of it: A's claim ends without an
  // "ended" or a "cancelled" word in the final list. Listeners must not count on a closing phase
  // when a fade cuts in.
  EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
  harness().step(30);
  ASSERT_EQ(harness().director()->getRunningScene(), b);
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"A began", "B began", "B ended"}));
}

// The generator turns the flag into a readable test name, so a failure says which way the finger
// came up.
INSTANTIATE_TEST_SUITE_P(EndedOrCancelled, FadeLift, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "cancelled" : "ended"; });

// The colour covers fully in the frame the incoming scene is first shown, and never more than
// then, whatever the length of the fade (each a whole number of frames to half time).
TEST_F(SceneSwitch, TheFadeColourCoversFullyAtHalfTime) {
  // Frames to half time are duration * 30: 12, 15, 30, 36 and 60. Each round fades from the scene
  // the round before left running, so the loop also covers one fade after another.
  for (float duration : {0.4f, 0.5f, 1.f, 1.2f, 2.f}) {
    Scene* next = Scene::create();
    TransitionFade* fade = TransitionFade::create(duration, next);
    fade->retain();  // looked at after the frame that ends it
    harness().director()->replaceScene(fade);
    harness().step();
    int shownAt = -1;
    int coverWhenShown = -1;
    int most = 0;
    // Counting starts after the switch frame, so frame 1 is the first that advances the fade. The
    // loop ends by the fade giving up the stage, and the cover is read once more after that last
    // step, which needs the extra reference.
    for (int frame = 1; harness().director()->getRunningScene() == fade; ++frame) {
      harness().step();
      const int cover = fade->getFadeLayer()->getOpacity();
      most = std::max(most, cover);
      if (shownAt < 0 && next->isVisible()) {
        shownAt = frame;
        coverWhenShown = cover;
      }
    }
    // Rounding keeps a float product that lands a hair under a whole number from losing a frame,
    // as truncation would.
    EXPECT_EQ(shownAt, static_cast<int>(std::lround(duration * 30))) << duration << " s";
    EXPECT_EQ(coverWhenShown, 255) << duration << " s";
    EXPECT_EQ(most, 255) << duration << " s";
    fade->release();
  }
}

// Ten steps in, A is leaving and B has entered without finishing, so both still need taking down.
// B is retained because it is examined after the switch has dropped it.
TEST_F(SceneSwitch, AReplaceDuringAFadeEndsBothScenesOfTheFade) {
  journal.clear();
  RecScene* b = RecScene::make("B", &journal);
  b->retain();
  harness().director()->replaceScene(TransitionFade::create(1.f, b));
  harness().step(10);
  RecScene* c = RecScene::make("C", &journal);
  harness().director()->replaceScene(c);
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), c);
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(b->isRunning());
  int cleanups = 0;
  for (const auto& e : journal) cleanups += e.hook == "cleanup";
  // One clean-up each for A and B: none skipped, and none run twice by both the fade and the
  // director.
  EXPECT_EQ(cleanups, 2);
  // The fade had turned the dispatcher off and never reached its normal end, so its early exit
  // must turn it on again or C would be deaf to touches.
  EXPECT_TRUE(harness().director()->getEventDispatcher()->isEnabled());
  harness().step(70);  // the abandoned fade never switches back
  EXPECT_EQ(harness().director()->getRunningScene(), c);
  b->release();
}

// Two steps are needed even with no duration: one for the deferred switch to the fade and one for
// the fade to finish.
TEST_F(SceneSwitch, AZeroLengthFadeSwitchesOnTheNextFrame) {
  RecScene* b = RecScene::make("B", &journal);
  harness().director()->replaceScene(TransitionFade::create(0.f, b));
  harness().step();
  harness().step();
  EXPECT_EQ(harness().director()->getRunningScene(), b);
}

// --- loop control ---------------------------------------------------------------------------

TEST_F(SceneSwitch, AStoppedLoopRunsNothingAndKeepsQueuedInput) {
  int ticks = 0;
  a->schedule([&](float) { ++ticks; }, "tick");
  harness().step(2);
  // Taken as a baseline, so the test depends on the difference and not on how many ticks two steps
  // give.
  int before = ticks;
  harness().director()->stopAnimation();
  EXPECT_FALSE(harness().director()->isAnimating());
  harness().touchBegin(0, {1, 1});
  harness().step(5);
  EXPECT_EQ(ticks, before);
  EXPECT_EQ(harness().director()->getQueuedInputCount(), 1u);
  harness().director()->startAnimation();
  harness().step();
  // One tick and not six: the five stopped steps are not made up for. The touch that waited in the
  // queue is handled in this same frame.
  EXPECT_EQ(ticks, before + 1);
  EXPECT_EQ(harness().director()->getQueuedInputCount(), 0u);
}

TEST_F(SceneSwitch, EndTakesTheSceneOffStageAtTheNextFrame) {
  journal.clear();
  // Like a replacement, ending is a request that the next frame carries out, so code that calls it
  // goes on running with its scene intact.
  harness().director()->end();
  EXPECT_TRUE(journal.empty());
  harness().step();
  EXPECT_TRUE(harness().director()->hasEnded());
  EXPECT_EQ(harness().director()->getRunningScene(), nullptr);
  EXPECT_EQ(journal, (Journal{{"A", "exitStart", "A"}, {"A", "exit", "A"}, {"A", "cleanup", "A"}}));
  // The view outlasts the scene here; it is told to close its window rather than being dropped.
  EXPECT_TRUE(harness().director()->getOpenGLView()->windowShouldClose());
}

TEST_F(SceneSwitch, TheFrameIntervalIsTheStep) {
  harness().director()->setAnimationInterval(1.0 / 30.0);
  float seen = 0.f;
  a->schedule([&](float dt) { seen = dt; }, "dt");
  harness().step(2);
  EXPECT_FLOAT_EQ(seen, 1.f / 30.f);
  harness().director()->setAnimationInterval(0.0);  // refused
  // A refused interval leaves the last valid one in place, so the step never becomes zero.
  EXPECT_DOUBLE_EQ(harness().director()->getAnimationInterval(), 1.0 / 30.0);
}

TEST(DirectorReset, ResetTearsEverythingDownAndTheNextInstanceIsFresh) {
  // Declared outside the block so that it outlives the harness, whose scenes write to it while
  // they are being taken down.
  Journal journal;
  {
    Harness h;
    RecScene* s = RecScene::make("S", &journal);
    h.runScene(s);
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, "t");
    Director::reset();
    // The third column is still "S": the scene stays the running one right through its own
    // clean-up, even during a reset.
    EXPECT_EQ(journal.back(), (HookEntry{"S", "cleanup", "S"}));
    Director* fresh = Director::getInstance();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getScheduler()->getTimerCount(), 0u);
    // The hook is global while schedulers come and go, so it must move to the new instance
    // together with the director.
    EXPECT_EQ(SchedulerHook::current(), fresh->getScheduler());
  }
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A delegate in the shape the app's is: choose context bits, make the view if there is none,
// run a first scene. This one ends the program after a few frames.
class ShortLivedApp : public Application {
 public:
  explicit ShortLivedApp(bool launches) : launches_(launches) {}
  void initGLContextAttrs() override {
    calls.push_back("attrs");
    GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
  }
  bool applicationDidFinishLaunching() override {
    calls.push_back("launched");
    // A refusal leaves before a view or scene is made, so run has nothing to loop over.
    if (!launches_) return false;
    Director* d = Director::getInstance();
    if (d->getOpenGLView() == nullptr) d->setOpenGLView(GLView::create("Vumbo Box"));
    Scene* scene = Scene::create();
    // The callback holds the application itself, which must therefore outlive the loop that run
    // drives.
    scene->scheduleOnce(
        [this](float) {
          calls.push_back("end");
          Director::getInstance()->end();
        },
        0.05f, "end");
    d->runWithScene(scene);
    return true;
  }
  std::vector<std::string> calls;

 private:
  bool launches_;
};

TEST(ApplicationTest, RunLaunchesThenLoopsUntilTheProgramEnds) {
  HarnessOptions options;
  // With no view from the harness the application has to take its own branch and create one. The
  // view name checked at the end proves that it did.
  options.createView = false;
  Harness h(options);
  ShortLivedApp app(true);
  EXPECT_EQ(Application::getInstance(), &app);
  EXPECT_EQ(app.run(), 0);
  // Attributes come first because they have to be settled before launching creates the view that
  // uses them.
  EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launched", "end"}));
  EXPECT_TRUE(h.director()->hasEnded());
  EXPECT_EQ(h.director()->getTotalFrames(), 3u);  // 0.05 s is three frames
  EXPECT_EQ(h.director()->getOpenGLView()->getViewName(), "Vumbo Box");
}

// The refusal becomes exit code 1, and the frame count shows that the loop is not entered even
// once.
TEST(ApplicationTest, AFailedLaunchEndsAtOnce) {
  Harness h;
  ShortLivedApp app(false);
  EXPECT_EQ(app.run(), 1);
  EXPECT_EQ(h.director()->getTotalFrames(), 0u);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(HarnessTest, EachHarnessStartsFromTheSameFreshState) {
  std::string folder;
  std::vector<int> firstDraws;
  for (int round = 0; round < 2; ++round) {
    // Scoped to the round, so the first harness is gone before the second is built and its
    // leftovers are what the second round tests for.
    Harness h;
    EXPECT_NE(h.writablePath(), folder);  // a new folder each time
    folder = h.writablePath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), folder);
    EXPECT_EQ(Device::getLanguageCode(), "en");
    EXPECT_EQ(Clock::getInstance()->now(), 1458037230);
    // The local hour is checked apart from the time itself because it would vary with the host's
    // time zone if that were not fixed too.
    EXPECT_EQ(Clock::getInstance()->localTime().hour, 10);
    // The two random functions keep separate states, so both are sampled. A braced list is
    // evaluated left to right, which keeps the draws in comparable slots.
    std::vector<int> draws{std::rand(), std::rand(), static_cast<int>(lrand48())};
    if (round == 0) {
      firstDraws = draws;
      // Leave some state behind for the next round to not see.
      h.runScene(Scene::create());
      h.setLanguage("ko");
      // No step follows, so the key stays queued and the scene stays on stage when the harness
      // goes. The language change is caught by the "en" check at the top of the next round.
      h.sendKey(6);
    } else {
      EXPECT_EQ(draws, firstDraws);
      EXPECT_EQ(h.runningScene(), nullptr);
      EXPECT_EQ(h.director()->getQueuedInputCount(), 0u);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder));  // removed with its harness
}

}  // namespace
}  // namespace engine::test
