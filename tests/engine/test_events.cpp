// Event dispatch: touch order, claim and swallow, all-at-once listeners, fixed priorities,
// listeners changed during dispatch, stage state, keys and the accelerometer.

#include <gtest/gtest.h>

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace engine::test {
namespace {

using engine::testing::EngineTest;

class EventsTest : public EngineTest {
 protected:
  // Gives each test an empty scene that is already running, so a node added to it is on stage at
  // once and its listeners are live.
  void SetUp() override {
    scene = Scene::create();
    harness().runScene(scene);
  }
  // Asked of the director on each call, so no pointer to the dispatcher is kept in the fixture.
  EventDispatcher* dispatcher() { return harness().director()->getEventDispatcher(); }

  // A one-by-one listener on `node` that writes "<name>:<phase>" and claims as told.
  EventListenerTouchOneByOne* track(Node* node, const std::string& name, bool claim, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The word is written whether or not the touch is claimed. With claim set to false a tap
    // leaves just "began", which lets tests count taps by the size of the list.
    l->onTouchBegan = [this, name, claim](Touch*, Event*) {
      seen.push_back(name + ":began");
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { seen.push_back(name + ":moved"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { seen.push_back(name + ":ended"); };
    l->onTouchCancelled = [this, name](Touch*, Event*) { seen.push_back(name + ":cancelled"); };
    // The caller keeps a plain pointer and no reference. It is good for as long as the dispatcher
    // holds the listener, which ends when the node is cleaned up.
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }
  Node* child(Node* parent, int z = 0) {
    Node* n = Node::create();
    parent->addChild(n, z);
    return n;
  }

  Scene* scene = nullptr;
  std::vector<std::string> seen;
};

// No listener claims, so one tap asks each of them and the list spells out the full order, the
// reverse of drawing. Inside the front node, a child with negative z is drawn under its parent and
// so is asked after it.
TEST_F(EventsTest, TopmostInDrawingOrderIsAskedFirst) {
  // Drawing order: back(z -1), scene's own listener node order, mid, front(z 5) with its child,
  // and one with a higher global z drawn last of all.
  Node* back = child(scene, -1);
  Node* mid = child(scene, 0);
  Node* front = child(scene, 5);
  Node* frontChild = child(front, 0);
  Node* frontBelow = child(front, -1);
  Node* global = child(scene, -10);
  // Global z beats local z: with -10 this node would be asked last, but any global value above the
  // others' 0 puts it first.
  global->setGlobalZOrder(1.f);
  // The registration order is neither the expected order nor its reverse, so a dispatcher that
  // went by registration would fail.
  for (auto [node, name] : std::vector<std::pair<Node*, std::string>>{{back, "back"},
                                                                      {mid, "mid"},
                                                                      {front, "front"},
                                                                      {frontChild, "frontChild"},
                                                                      {frontBelow, "frontBelow"},
                                                                      {global, "global"}}) {
    track(node, name, false, false);
  }
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"global:began", "frontChild:began", "front:began",
                                            "frontBelow:began", "mid:began", "back:began"}));
}

TEST_F(EventsTest, AGlobalZAlsoRaisesTheListenersInItsSubtree) {
  // As in drawing: a child of a node of high global z comes before a later, higher sibling.
  Node* raised = child(scene, 0);
  Node* inRaised = child(raised, 0);
  Node* later = child(scene, 5);
  track(inRaised, "inRaised", false, false);
  track(later, "later", false, false);
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"later:began", "inRaised:began"}));
  seen.clear();
  // Neither listener is registered again, so the dispatcher must notice the change and sort anew.
  // The value is 2 to the power of 31, one more than a signed 32-bit integer holds, so global z
  // has to be compared as a float.
  raised->setGlobalZOrder(2147483648.0f);
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"inRaised:began", "later:began"}));
}

// One-by-one listeners are served before the all-at-once one. Swallowing counts only together with
// a claim: in the first row the top listener asks to swallow but declines, and the touch goes on
// as if it had not asked.
TEST_F(EventsTest, ClaimAndSwallowDecideWhoSeesTheTouch) {
  struct Row {
    bool topClaims, topSwallows;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      // Not claimed: passes on; the top listener gets no later phases.
      {false, true, {"top:began", "low:began", "all:began", "low:ended", "all:ended"}},
      // Claimed without swallowing: both claim; the all-at-once listener also sees it.
      {true, false, {"top:began", "low:began", "all:began", "top:ended", "low:ended", "all:ended"}},
      // Claimed and swallowed: nobody below, not even all-at-once.
      {true, true, {"top:began", "top:ended"}},
  };
  for (const Row& r : rows) {
    seen.clear();
    // The listeners of the previous row go away with their nodes here.
    scene->removeAllChildren();
    Node* low = child(scene, 0);
    Node* top = child(scene, 1);
    track(top, "top", r.topClaims, r.topSwallows);
    track(low, "low", true, false);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { seen.push_back("all:began"); };
    all->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { seen.push_back("all:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, scene);
    harness().tap({3, 3});
    EXPECT_EQ(seen, r.expected) << r.topClaims << r.topSwallows;
    // This listener hangs on the scene, which stays between rows, so clearing the children does
    // not remove it. Left in, it would write its words again in the next row.
    dispatcher()->removeEventListener(all);
  }
}

// Negative priorities run before the scene graph and positive ones after it, in rising order on
// both sides. The four are added as 5, -1, -9, 2 and must be called as -9, -1, the graph, 2, 5.
TEST_F(EventsTest, FixedPrioritiesWrapTheSceneGraphListeners) {
  Node* n = child(scene);
  track(n, "graph", false, false);
  auto fixed = [&](int priority, const std::string& name) {
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, name](Touch*, Event*) {
      seen.push_back(name);
      return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(l, priority);
    return l;
  };
  auto* p5 = fixed(5, "+5");
  auto* m1 = fixed(-1, "-1");
  auto* m9 = fixed(-9, "-9");
  auto* p2 = fixed(2, "+2");
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"-9", "-1", "graph:began", "+2", "+5"}));
  // Fixed listeners belong to no node, so no clean-up will take them away and the test must.
  for (auto* l : {p5, m1, m9, p2}) dispatcher()->removeEventListener(l);
}

// The three positions behave differently over time: the start never moves, while the previous one
// follows the last reported location. Touch 1 goes from (10, 10) to (20, 15) to (30, 30), so its
// second move has previous (20, 15) and start still (10, 10).
TEST_F(EventsTest, TouchesCarryIdsAndTheirLocations) {
  Node* n = child(scene);
  std::vector<std::tuple<int, Vec2, Vec2, Vec2>> moves;
  auto* l = EventListenerTouchOneByOne::create();
  // The claim is needed for the moves to arrive; a declined touch gets no later phases.
  l->onTouchBegan = [](Touch*, Event*) { return true; };
  l->onTouchMoved = [&](Touch* t, Event*) {
    moves.emplace_back(t->getId(), t->getLocation(), t->getPreviousLocation(),
                       t->getStartLocation());
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  // Two fingers in one batch still mean one callback per finger, in the order given.
  harness().touchesBegin({{1, {10, 10}}, {2, {500, 500}}});
  harness().step();
  harness().touchesMove({{1, {20, 15}}, {2, {490, 510}}});
  harness().step();
  harness().touchMove(1, {30, 30});
  harness().step();
  harness().touchesEnd({{1, {30, 30}}, {2, {490, 510}}});
  harness().step();
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0], std::make_tuple(1, Vec2(20, 15), Vec2(10, 10), Vec2(10, 10)));
  EXPECT_EQ(moves[1], std::make_tuple(2, Vec2(490, 510), Vec2(500, 500), Vec2(500, 500)));
  EXPECT_EQ(moves[2], std::make_tuple(1, Vec2(30, 30), Vec2(20, 15), Vec2(10, 10)));
  EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

// The dispatcher keeps track of which ids are down. A move or end for an unknown id is dropped,
// and so is a second begin for an id that is already down.
TEST_F(EventsTest, StrayPhasesAndRepeatedBeginsAreIgnored) {
  Node* n = child(scene);
  track(n, "n", true, true);
  harness().touchMove(7, {1, 1});  // never went down
  harness().touchEnd(7, {1, 1});
  harness().step();
  EXPECT_TRUE(seen.empty());
  harness().touchBegin(3, {1, 1});
  harness().touchBegin(3, {2, 2});  // already down
  harness().step();
  EXPECT_EQ(seen, (std::vector<std::string>{"n:began"}));
  // The cancel still reaches the listener, so the repeated begin neither replaced nor ended the
  // claim made by the first one.
  harness().touchCancel(3, {2, 2});
  harness().step();
  EXPECT_EQ(seen.back(), "n:cancelled");
}

// Listener "a" sits above "b" and removes something in the middle of the dispatch. Removing itself
// must not make the loop skip "b", while a listener removed before its turn must not be called in
// the same touch.
TEST_F(EventsTest, RemovingListenersDuringDispatchIsSafe) {
  struct Row {
    const char* what;
    bool removeSelf, removeOther, removeNodeOfOther;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"self", true, false, false, {"a:began", "b:began"}},
      {"the one below", false, true, false, {"a:began"}},
      {"the node below, with clean-up", false, false, true, {"a:began"}},
  };
  for (const Row& r : rows) {
    seen.clear();
    scene->removeAllChildren();
    Node* na = child(scene, 1);
    Node* nb = child(scene, 0);
    na->retain();
    auto* lb = track(nb, "b", false, false);
    auto* la = EventListenerTouchOneByOne::create();
    // The listener declines, so its callback runs once per tap and each removal happens once per
    // row.
    la->onTouchBegan = [&, la, lb, nb](Touch*, Event*) {
      seen.push_back("a:began");
      if (r.removeSelf) dispatcher()->removeEventListener(la);
      if (r.removeOther) dispatcher()->removeEventListener(lb);
      if (r.removeNodeOfOther) nb->removeFromParent();  // frees nb and its listener
      return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(la, na);
    harness().tap({1, 1});
    EXPECT_EQ(seen, r.expected) << r.what;
    na->release();
  }
}

TEST_F(EventsTest, ListenersAddedDuringDispatchStartWithTheNextTouch) {
  Node* n = child(scene);
  int added = 0;
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) {
    auto* extra = EventListenerTouchOneByOne::create();
    extra->onTouchBegan = [&](Touch*, Event*) {
      ++added;
      return false;
    };
    // Priority 1 comes after the scene graph, so this listener would still have its turn in the
    // current touch if the dispatcher picked up additions as it went.
    dispatcher()->addEventListenerWithFixedPriority(extra, 1);
    return false;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  harness().tap({1, 1});
  EXPECT_EQ(added, 0);
  harness().tap({1, 1});
  // One and not two: the listener added by the first tap answers, while the one added during this
  // second tap waits in its turn.
  EXPECT_EQ(added, 1);
}

// The touch has to be claimed for the end phase to come. Removal with clean-up drops the listener
// while its own callback is on the stack, and the captures must remain readable until it returns.
TEST_F(EventsTest, AListenerMayDismissItsOwnNodeWhileItRuns) {
  // A popup-like node that removes itself (and with it this listener) on touch end.
  Node* popup = Node::create();
  scene->addChild(popup);
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [](Touch*, Event*) { return true; };
  l->onTouchEnded = [popup, this](Touch*, Event*) {
    popup->removeFromParent();
    // Still alive here: the dispatcher holds the node until the callback returns.
    seen.push_back(popup->isRunning() ? "running" : "off stage");
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, popup);
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"off stage"}));
  EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventsTest, ListenersFollowTheirNodesStageState) {
  Node* n = Node::create();
  // Keeps the node alive through its spells off stage, when no parent holds it.
  n->retain();
  track(n, "n", false, false);
  harness().tap({1, 1});
  EXPECT_TRUE(seen.empty());  // not yet on stage
  scene->addChild(n);
  harness().tap({1, 1});
  EXPECT_EQ(seen.size(), 1u);
  // Without clean-up the registration survives and is just paused, so adding the node back needs
  // no new listener. With clean-up, as further down, the registration is gone for good.
  n->removeFromParentAndCleanup(false);
  harness().tap({1, 1});
  EXPECT_EQ(seen.size(), 1u);  // paused
  scene->addChild(n);
  harness().tap({1, 1});
  EXPECT_EQ(seen.size(), 2u);  // resumed
  EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
  n->removeFromParent();  // with clean-up
  EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
  n->release();
}

// Two ways to change who hears a touch. A disabled listener is stepped over but stays registered,
// so enabling it again is enough.
TEST_F(EventsTest, DisabledListenersAndStoppedEventsGoNoFurther) {
  Node* low = child(scene, 0);
  Node* top = child(scene, 1);
  auto* lt = track(top, "top", false, false);
  track(low, "low", false, false);
  lt->setEnabled(false);
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"low:began"}));
  seen.clear();
  lt->setEnabled(true);
  lt->onTouchBegan = [this](Touch*, Event* e) {
    seen.push_back("top:began");
    // Stops the touch for those below even though the listener declines it, which a plain false
    // would not do.
    e->stopPropagation();
    return false;
  };
  harness().tap({1, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"top:began"}));
}

TEST_F(EventsTest, TheBackKeyArrivesAsCodeSix) {
  std::vector<std::pair<std::string, int>> keys;
  auto* l = EventListenerKeyboard::create();
  l->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
    keys.emplace_back("pressed", static_cast<int>(code));
  };
  l->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
    keys.emplace_back("released", static_cast<int>(code));
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
  // The harness sends raw numbers, so the enumerator's value is part of the contract and is pinned
  // here.
  EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), 6);
  // One call queues a press and a release, and both are delivered in the same frame.
  harness().sendKey(6);
  EXPECT_TRUE(keys.empty());  // queued for the next frame
  harness().step();
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, int>>{{"pressed", 6}, {"released", 6}}));
}

TEST_F(EventsTest, AccelerometerReadingsArriveOnlyWhileEnabled) {
  std::vector<double> xs;
  auto* l = EventListenerAcceleration::create([&](Acceleration* a, Event*) { xs.push_back(a->x); });
  dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
  // Sent while the accelerometer is off, this reading is dropped rather than held back: it does
  // not turn up after the switch is turned on either.
  harness().sendAcceleration(0.5, 0, -1);
  harness().step();
  EXPECT_TRUE(xs.empty());
  Device::setAccelerometerEnabled(true);
  harness().sendAcceleration(0.25, 0.1, -1);
  harness().step();
  Device::setAccelerometerEnabled(false);
  harness().sendAcceleration(0.75, 0, -1);
  harness().step();
  // An exact comparison works because 0.25 has an exact binary form.
  EXPECT_EQ(xs, (std::vector<double>{0.25}));
}

TEST_F(EventsTest, CustomEventsReachListenersOfTheirName) {
  int hits = 0;
  void* payload = nullptr;
  auto* l = EventListenerCustom::create("contact", [&](EventCustom* e) {
    ++hits;
    payload = e->getUserData();
  });
  dispatcher()->addEventListenerWithFixedPriority(l, 1);
  int data = 0;
  // Custom events are dispatched on the spot and not queued, so no frame step is needed and a
  // pointer to a local can serve as the payload.
  dispatcher()->dispatchCustomEvent("other", &data);
  dispatcher()->dispatchCustomEvent("contact", &data);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(payload, &data);
  // The callback refers to locals of this test, so it must not stay registered after they are
  // gone.
  dispatcher()->removeEventListener(l);
}

TEST_F(EventsTest, RegisteringTwiceOrWithPriorityZeroIsRefused) {
  Node* n = child(scene);
  auto* l = track(n, "n", false, false);
  // The first registration stands: a second one neither adds an entry nor moves the listener to a
  // fixed priority.
  dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  dispatcher()->addEventListenerWithFixedPriority(l, 3);
  EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
  auto* z = EventListenerTouchOneByOne::create();
  z->onTouchBegan = [](Touch*, Event*) { return true; };
  // Zero is the place of the scene-graph listeners between the negative and positive priorities,
  // so a fixed listener can't have it.
  dispatcher()->addEventListenerWithFixedPriority(z, 0);
  EXPECT_FALSE(dispatcher()->hasEventListener(z));
}

}  // namespace
}  // namespace engine::test
