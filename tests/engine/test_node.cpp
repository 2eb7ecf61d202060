// Scene-graph nodes: transforms, children and ordering, colour cascading and the stage lifecycle.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/MoveBy.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "hook_recorder.h"

namespace engine::test {
namespace {

using engine::testing::EngineTest;

// Drives Node through its public calls and compares the results with numbers worked out by hand.
// Transform rows push a point through the node-to-parent matrix and back, plain tests cover such
// things as conversions, ordering, ownership and cascading, and the lifecycle tests run a
// recording scene whose hooks write to a journal in call order. Nodes from create() belong to the
// autorelease pool, which harness().step() drains, so a test that steps while such a node has no
// parent retains it first.
constexpr float kEps = 1e-3f;

// Rotation and scaling leave rounding error, so exact equality would not do. A failure reports
// this helper's line, so tell the check by the test name and the printed values.
void expectNear(const Vec2& actual, const Vec2& expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
}

// One row is a whole node set-up and one pair of matching points. The table fills it by position,
// so a field added or moved here changes the meaning of the rows below.
struct TransformRow {
  const char* what;
  Vec2 position;
  Vec2 anchor;
  Size size;
  // Rotation is in degrees, positive clockwise with y pointing up: 90 takes (1, 0) to (0, -1).
  float scaleX, scaleY, rotation;
  Vec2 local;     // a point in the node's space
  Vec2 expected;  // where it lands in the parent's space
};

class NodeTransform : public EngineTest, public ::testing::WithParamInterface<TransformRow> {};

TEST_P(NodeTransform, MapsLocalPointsIntoTheParent) {
  const TransformRow& r = GetParam();
  Node* n = Node::create();
  n->setContentSize(r.size);
  n->setAnchorPoint(r.anchor);
  n->setPosition(r.position);
  n->setScale(r.scaleX, r.scaleY);
  n->setRotation(r.rotation);
  // The point is measured from the anchor, scaled, rotated and then moved by the position. In the
  // "anchor corner" row the anchor sits at (5, 10) in a 10 by 20 node, so (0, 0) becomes (-5, -10)
  // and lands on (95, 40).
  expectNear(n->getNodeToParentTransform().apply(r.local), r.expected);
  // And back again.
  expectNear(n->getParentToNodeTransform().apply(r.expected), r.local);
}

// Rows need an invertible transform, since the test also maps the result back; a zero scale has no
// inverse. "scale then rotate" fixes the order: (1, 1) scales to (2, 1) and turns to (1, -2),
// while rotating first would give (2, -1). "rotate about the anchor" takes (20, 10) less (10, 10),
// turns (10, 0) to (0, -10) and adds (100, 100), which is (100, 90).
INSTANTIATE_TEST_SUITE_P(
    Table, NodeTransform,
    ::testing::Values(
        TransformRow{"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {3, 4}},
        TransformRow{"translate", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {103, 54}},
        TransformRow{
            "anchor centre", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, {5, 10}, {100, 50}},
        TransformRow{"anchor corner", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, {0, 0}, {95, 40}},
        TransformRow{"uniform scale about anchor",
                     {100, 50},
                     {0.5f, 0.5f},
                     {10, 20},
                     2,
                     2,
                     0,
                     {0, 0},
                     {90, 30}},
        TransformRow{"per-axis scale", {0, 0}, {0, 0}, {10, 10}, 3, 0.5f, 0, {2, 2}, {6, 1}},
        TransformRow{
            "negative x scale mirrors", {50, 0}, {0.5f, 0}, {10, 10}, -1, 1, 0, {0, 0}, {55, 0}},
        TransformRow{
            "negative y scale mirrors", {0, 50}, {0, 0.5f}, {10, 10}, 1, -1, 0, {0, 10}, {0, 45}},
        TransformRow{"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        TransformRow{"rotation 180", {0, 0}, {0, 0}, {10, 10}, 1, 1, 180, {1, 2}, {-1, -2}},
        TransformRow{"rotation -90 is counter-clockwise",
                     {0, 0},
                     {0, 0},
                     {10, 10},
                     1,
                     1,
                     -90,
                     {1, 0},
                     {0, 1}},
        TransformRow{"rotate about the anchor",
                     {100, 100},
                     {0.5f, 0.5f},
                     {20, 20},
                     1,
                     1,
                     90,
                     {20, 10},
                     {100, 90}},
        TransformRow{"scale then rotate", {0, 0}, {0, 0}, {10, 10}, 2, 1, 90, {1, 1}, {1, -2}}),
    [](const auto& info) {
      // GoogleTest wants letters, digits and underscores in a parameter name, and no two alike.
      // "rotation -90 is counter-clockwise" becomes "rotation__90_is_counter_clockwise".
      std::string s = info.param.what;
      for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return s;
    });

class NodeTest : public EngineTest {};

TEST_F(NodeTest, WorldTransformsComposeThroughParents) {
  Node* outer = Node::create();
  outer->setPosition(100, 100);
  outer->setScale(2.f);
  Node* inner = Node::create();
  inner->setPosition(10, 0);
  inner->setRotation(90);
  outer->addChild(inner);
  // (1, 0) in inner: rotated to (0, -1), moved to (10, -1), scaled to (20, -2), moved.
  expectNear(inner->convertToWorldSpace({1, 0}), {120, 98});
  expectNear(inner->convertToNodeSpace({120, 98}), {1, 0});
}

TEST_F(NodeTest, AnchorRelativeConversionsMeasureFromTheAnchor) {
  Node* n = Node::create();
  n->setContentSize({40, 20});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 100);
  expectNear(n->convertToNodeSpace({200, 100}), {20, 10});
  // The AR variants subtract the anchor's (20, 10) from the plain result. The world point (210,
  // 95) is (30, 5) from the lower-left corner, hence (10, -5) from the anchor.
  expectNear(n->convertToNodeSpaceAR({200, 100}), {0, 0});
  expectNear(n->convertToNodeSpaceAR({210, 95}), {10, -5});
  expectNear(n->convertToWorldSpaceAR({0, 0}), {200, 100});
  Touch touch;
  touch.setTouchInfo(0, {180, 90});
  expectNear(n->convertTouchToNodeSpace(&touch), {0, 0});
  expectNear(n->convertTouchToNodeSpaceAR(&touch), {-20, -10});
}

TEST_F(NodeTest, BoundingBoxFollowsScaleRotationAndAnchor) {
  struct Row {
    float scaleX, scaleY, rotation;
    Rect expected;
  };
  // The box keeps its centre at (100, 50) and its size positive, even for a mirrored node.
  // Doubling 20 by 10 gives 40 by 20 from (80, 40); a quarter turn swaps the sides to 10 by 20
  // from (95, 40).
  const Row rows[] = {
      {1, 1, 0, {90, 45, 20, 10}},
      {2, 2, 0, {80, 40, 40, 20}},
      {-1, 1, 0, {90, 45, 20, 10}},  // mirrored, same box
      {1, 1, 90, {95, 40, 10, 20}},
  };
  for (const Row& r : rows) {
    Node* n = Node::create();
    n->setContentSize({20, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 50);
    n->setScale(r.scaleX, r.scaleY);
    n->setRotation(r.rotation);
    Rect b = n->getBoundingBox();
    EXPECT_NEAR(b.origin.x, r.expected.origin.x, kEps) << r.rotation;
    EXPECT_NEAR(b.origin.y, r.expected.origin.y, kEps) << r.rotation;
    EXPECT_NEAR(b.size.width, r.expected.size.width, kEps) << r.rotation;
    EXPECT_NEAR(b.size.height, r.expected.size.height, kEps) << r.rotation;
  }
}

TEST_F(NodeTest, LayersAndScenesArePlacedByTheirLowerLeftCorner) {
  Layer* layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), Size(1024, 768));
  layer->setPosition(10, 20);
  expectNear(layer->convertToWorldSpace({0, 0}), {10, 20});
  // Scaling still turns about the centre.
  layer->setScale(0.5f);
  // The centre of a 1024 by 768 layer is (512, 384), and it stays put at any scale: plus (10, 20)
  // it is (522, 404). Scaling about the corner would have put it at (266, 212).
  expectNear(layer->convertToWorldSpace({512, 384}), {522, 404});
}

TEST_F(NodeTest, ScaleGettersKeepAxesApartAndUniformSetterSetsBoth) {
  Node* n = Node::create();
  n->setScale(-2.f);
  EXPECT_EQ(n->getScale(), -2.f);
  EXPECT_EQ(n->getScaleX(), -2.f);
  EXPECT_EQ(n->getScaleY(), -2.f);
  n->setScaleY(3.f);
  EXPECT_EQ(n->getScaleX(), -2.f);
  EXPECT_EQ(n->getScaleY(), 3.f);
}

TEST_F(NodeTest, ChildrenSortByLocalZThenArrivalAndReorderMovesBehindPeers) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  parent->addChild(a, 1);
  parent->addChild(b, -1);
  parent->addChild(c, 1);
  parent->addChild(d, 0);
  // Lowest z comes first, and a precedes c because equal z keeps the order of adding.
  EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
  parent->reorderChild(a, 1);  // same z: now after c
  EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
  // Changing z on the child alone must re-sort the parent's list, with no call to reorderChild():
  // b goes from first to last.
  b->setLocalZOrder(5);
  EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, c, a, b}));
  EXPECT_EQ(b->getLocalZOrder(), 5);
}

TEST_F(NodeTest, TagsAndNamesFindChildren) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  parent->addChild(a, 0, 7);
  parent->addChild(b, 0, std::string("bee"));
  EXPECT_EQ(parent->getChildByTag(7), a);
  EXPECT_EQ(parent->getChildByName("bee"), b);
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_EQ(parent->getChildByName(""), nullptr);
  parent->removeChildByTag(7);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
  Node* p1 = Node::create();
  Node* p2 = Node::create();
  Node* child = Node::create();
  p1->addChild(child);
  harness().clearLog();
  p2->addChild(child);
  EXPECT_EQ(child->getParent(), p1);
  EXPECT_EQ(p2->getChildrenCount(), 0u);
  EXPECT_TRUE(harness().logContains("already has a parent"));
  p1->addChild(nullptr);  // no crash
  // p1 has no parent, so the check for an existing parent cannot catch this one; a node added to
  // itself has to be refused separately, or the tree would loop.
  p1->addChild(p1);
  EXPECT_EQ(p1->getChildrenCount(), 1u);
}

TEST_F(NodeTest, ChildrenHoldAReferenceUntilRemoved) {
  Node* parent = Node::create();
  parent->retain();
  Node* child = Node::create();
  child->retain();
  parent->addChild(child);
  harness().step();  // the pool drains
  // create(), retain() and addChild() make three references, and the drained pool takes back one.
  // Removal then drops the parent's, leaving the test's own.
  EXPECT_EQ(child->getReferenceCount(), 2u);
  parent->removeChild(child);
  EXPECT_EQ(child->getReferenceCount(), 1u);
  EXPECT_EQ(child->getParent(), nullptr);
  child->release();
  parent->release();
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
  struct Row {
    bool cascade;
    uint8_t parentOpacity;
    uint8_t childOpacity;
    uint8_t expected;
  };
  // Displayed opacity is the child's own times the parent's over 255, so 128 under 128 gives
  // 64.25, shown as 64. With cascading off, even a parent at 0 leaves the child at its own value.
  const Row rows[] = {
      {false, 128, 255, 255}, {true, 128, 255, 128}, {true, 128, 128, 64},
      {true, 0, 255, 0},      {false, 0, 200, 200},
  };
  for (const Row& r : rows) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(r.cascade);
    parent->setOpacity(r.parentOpacity);
    child->setOpacity(r.childOpacity);
    // The unary plus promotes the uint8_t to int, so the message prints a number and not a
    // character.
    EXPECT_EQ(child->getDisplayedOpacity(), r.expected) << r.cascade << " " << +r.parentOpacity;
    EXPECT_EQ(child->getOpacity(), r.childOpacity);
  }
  // Colour, and a child added later picks up the cascade.
  Node* parent = Node::create();
  parent->setCascadeColorEnabled(true);
  parent->setColor({255, 0, 128});
  Node* child = Node::create();
  parent->addChild(child);
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
  EXPECT_EQ(child->getColor(), Color3B::WHITE);
  // Turning the cascade off has to reach children already attached, or they would keep the tint.
  parent->setCascadeColorEnabled(false);
  EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(NodeTest, DrawingNodesDefaultToPremultipliedBlend) {
  Node* n = Node::create();
  EXPECT_EQ(n->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
  n->setBlendFunc({blend::DST_COLOR, blend::ZERO});
  EXPECT_EQ(n->getBlendFunc(), BlendFunc({blend::DST_COLOR, blend::ZERO}));
}

// --- lifecycle ------------------------------------------------------------------------------

class NodeLifecycle : public EngineTest {
 protected:
  void SetUp() override {
    scene = RecScene::make("S", &journal);
    harness().runScene(scene);
    // Drops whatever starting the scene recorded, so a test can compare the whole journal with its
    // own list.
    journal.clear();
  }
  // The hooks write to the journal, so the scenes leave before it goes.
  void TearDown() override { Director::reset(); }
  Journal journal;
  RecScene* scene = nullptr;
};

TEST_F(NodeLifecycle, AddingToARunningParentEntersParentBeforeChildren) {
  RecNode* a = RecNode::make("a", &journal);
  RecNode* b = RecNode::make("b", &journal);
  a->addChild(b);
  EXPECT_FALSE(a->isRunning());
  scene->addChild(a);
  EXPECT_TRUE(a->isRunning());
  EXPECT_TRUE(b->isRunning());
  // Each phase crosses the whole subtree before the next begins, so b has entered before a gets
  // enterDone. The list also shows that adding b to the off-stage a recorded nothing.
  EXPECT_EQ(journal, (Journal{{"a", "enter", "S"},
                              {"b", "enter", "S"},
                              {"a", "enterDone", "S"},
                              {"b", "enterDone", "S"}}));
}

TEST_F(NodeLifecycle, RemovalRunsExitHooksAndCleanupOnlyWhenAsked) {
  struct Row {
    bool cleanup;
    Journal expected;
  };
  // Exit takes two passes over the subtree and clean-up a third, each parent first. The rows
  // differ only in that last pass.
  const Row rows[] = {
      {true,
       {{"a", "exitStart", "S"},
        {"b", "exitStart", "S"},
        {"a", "exit", "S"},
        {"b", "exit", "S"},
        {"a", "cleanup", "S"},
        {"b", "cleanup", "S"}}},
      {false,
       {{"a", "exitStart", "S"}, {"b", "exitStart", "S"}, {"a", "exit", "S"}, {"b", "exit", "S"}}},
  };
  for (const Row& r : rows) {
    RecNode* a = RecNode::make("a", &journal);
    RecNode* b = RecNode::make("b", &journal);
    a->addChild(b);
    scene->addChild(a);
    journal.clear();
    a->removeFromParentAndCleanup(r.cleanup);
    EXPECT_EQ(journal, r.expected) << "cleanup " << r.cleanup;
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
  }
}

TEST_F(NodeLifecycle, RemoveAllChildrenLeavesEveryChild) {
  for (const bool cleanup : {true, false}) {
    RecNode* a = RecNode::make("a", &journal);
    RecNode* b = RecNode::make("b", &journal);
    scene->addChild(a);
    scene->addChild(b);
    journal.clear();
    scene->removeAllChildrenWithCleanup(cleanup);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    size_t cleanups = 0;
    // Each comparison adds 0 or 1, so the sum is one clean-up per child when asked for and none
    // otherwise.
    for (const auto& e : journal) cleanups += e.hook == "cleanup";
    EXPECT_EQ(cleanups, cleanup ? 2u : 0u);
  }
}

// Actions, timers and listeners added off stage wait; exit pauses them; clean-up removes them;
// removal without clean-up keeps them for a later re-add.
TEST_F(NodeLifecycle, ActionsTimersAndListenersFollowTheStage) {
  Node* n = Node::create();
  // n spends several steps without a parent, and the pool drain in step() would free it.
  n->retain();
  int ticks = 0;
  int calls = 0;
  n->schedule([&](float) { ++ticks; }, "tick");
  // The later count of one running action holds only while this one-second move is unfinished, so
  // keep it longer than the time spent on stage.
  n->runAction(MoveBy::create(1.f, {60, 0}));
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++calls;
    return true;
  };
  harness().director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
  n->setContentSize({1024, 768});

  harness().step(3);
  harness().tap({10, 10});
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(n->getPositionX(), 0.f);
  EXPECT_EQ(calls, 0);

  scene->addChild(n);
  harness().step(3);
  EXPECT_GT(ticks, 0);
  EXPECT_GT(n->getPositionX(), 0.f);
  harness().tap({10, 10});
  EXPECT_EQ(calls, 1);

  // Off stage without clean-up: everything pauses and keeps its state.
  n->removeFromParentAndCleanup(false);
  int ticksAtExit = ticks;
  float xAtExit = n->getPositionX();
  harness().step(5);
  harness().tap({10, 10});
  EXPECT_EQ(ticks, ticksAtExit);
  EXPECT_EQ(n->getPositionX(), xAtExit);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

  // Back on stage: it all resumes.
  scene->addChild(n);
  harness().step(2);
  EXPECT_GT(ticks, ticksAtExit);
  EXPECT_GT(n->getPositionX(), xAtExit);

  // With clean-up: gone for good.
  n->removeFromParentAndCleanup(true);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(n->isScheduled("tick"));
  EXPECT_FALSE(harness().director()->getEventDispatcher()->hasEventListener(listener));
  scene->addChild(n);
  // Back on stage a merely paused timer would resume, so an unchanged count shows that it was
  // dropped.
  int ticksAfterCleanup = ticks;
  harness().step(3);
  EXPECT_EQ(ticks, ticksAfterCleanup);
  n->release();
}

TEST_F(NodeLifecycle, HooksMayRemoveSiblingsWhileTheParentWalksItsChildren) {
  // The first child's onExit removes the second from the tree; the walk must not touch freed
  // memory (ASan) nor skip the remaining child.
  struct Remover : Node {
    Node* victim = nullptr;
    void onExit() override {
      // The base call comes first, so this node has done its own exit before the holder's list
      // changes under the walk.
      Node::onExit();
      if (victim) victim->removeFromParent();
    }
  };
  auto* holder = Node::create();
  auto* first = new Remover();
  first->autorelease();
  Node* second = Node::create();
  Node* third = Node::create();
  first->victim = second;
  holder->addChild(first);
  holder->addChild(second);
  holder->addChild(third);
  scene->addChild(holder);
  holder->removeFromParent();
  EXPECT_FALSE(third->isRunning());
  // second can still be read here: no step has run since create(), so the pool keeps its
  // reference.
  EXPECT_EQ(second->getParent(), nullptr);
}

TEST_F(NodeLifecycle, PerFrameUpdateRunsOnlyOnStage) {
  struct Counter : Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto* c = new Counter();  // ours until it is on stage
  c->scheduleUpdate();
  harness().step(2);
  EXPECT_EQ(c->updates, 0);
  scene->addChild(c);
  harness().step(2);
  // One update for each step. The scheduleUpdate() made off stage was enough; entering needs no
  // second call.
  EXPECT_EQ(c->updates, 2);
  c->unscheduleUpdate();
  harness().step(2);
  EXPECT_EQ(c->updates, 2);
  // Gives back the reference from new; the scene's own keeps c until the scene lets it go.
  c->release();
}

}  // namespace
}  // namespace engine::test
