// Physics world and bodies: the mask and collision rules, impulses before entry, enable and
// disable, gravity, scaled shapes, node and body sync, contacts, and a determinism check.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Runs a physics scene under the test harness and checks how bodies, nodes and the world affect
// one another. A body is given to a node, and it joins the world when that node enters a running
// physics scene. Stepping the harness then advances the simulation at sixty steps a second and
// carries positions between node and body. Tests read the outcome from node positions, body state
// or contact callbacks. Gravity is set to 600 points per second squared downwards, and many of the
// expected distances follow from that. The determinism check at the end builds its own harness for
// each run.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = PhysicsScene::create();
    harness_.runScene(scene_);
    world()->setGravity({0.f, -600.f});
  }
  PhysicsWorld* world() const { return scene_->getPhysicsWorld(); }

  // A node at `pos` carrying `body`, added to the scene.
  Node* addBodyNode(PhysicsBody* body, const Vec2& pos, Node* parent = nullptr) {
    Node* node = Node::create();
    node->setPosition(pos);
    // The position and body are set before the node enters, so the body starts at `pos` and not at
    // the origin. A null body is allowed and gives a plain node.
    setPhysicsBody(node, body);
    (parent ? parent : scene_)->addChild(node);
    return node;
  }
  // The default masks equal the engine's own: every category, no contact reports, collision with
  // everything. The box is 10 high and centred on y = 0, so its top is at y = 5 and a ball of
  // radius 20 rests with its centre at y = 25.
  Node* addFloor(uint32_t category = 0xFFFFFFFFu, uint32_t contact = 0u,
                 uint32_t collision = 0xFFFFFFFFu) {
    PhysicsBody* floor = PhysicsBody::createBox({1024.f, 10.f});
    floor->setDynamic(false);
    floor->setCategoryBitmask(category);
    floor->setContactTestBitmask(contact);
    floor->setCollisionBitmask(collision);
    return addBodyNode(floor, {512.f, 0.f});
  }
  // The result of `begin` decides whether the touching pair collides; false lets it pass through.
  // The listener is tied to the fixture's scene, so it serves tests that run in that scene.
  EventListenerPhysicsContact* listen(std::function<bool(PhysicsContact&)> begin,
                                      std::function<void(PhysicsContact&)> separate = {}) {
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = std::move(begin);
    listener->onContactSeparate = std::move(separate);
    harness_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                      scene_);
    return listener;
  }

  testing::Harness harness_;
  PhysicsScene* scene_ = nullptr;
};

// --- masks ------------------------------------------------------------------------------------

struct MaskRow {
  const char* name;
  uint32_t catA, testA, colA;  // the static floor
  uint32_t catB, testB, colB;  // the falling ball
  // True when each shape's category shares a bit with the other's collision mask; one side is not
  // enough. In "one_sided_collision_mask" the floor's 2 & 2 passes but the ball's 1 & 2 is 0, so
  // the ball falls through.
  bool collides;
  // True when either shape's category shares a bit with the other's contact mask, whether or not
  // the pair collides. In "capsule_through_floor" the floor's category 1 meets the ball's contact
  // mask 1, so a pair that does not collide is still reported.
  bool contacts;
};

class PhysicsMaskTest : public PhysicsTest, public ::testing::WithParamInterface<MaskRow> {};

// The capsule machine's floor, walls, capsules and toys, and the engine defaults.
const MaskRow kMaskRows[] = {
    {"defaults_collide_silently", ~0u, 0, ~0u, ~0u, 0, ~0u, true, false},
    {"capsule_on_wall", 4, 4, ~0u, 4, 1, 6, true, true},
    {"capsule_through_floor", 1, 4, 3, 4, 1, 6, false, true},
    {"toy_on_floor_silently", 1, 4, 3, 1, 4, 3, true, false},
    {"toy_through_wall", 4, 4, ~0u, 1, 4, 3, false, true},
    {"toy_through_capsule", 4, 1, 6, 1, 4, 3, false, true},
    {"capsule_on_capsule", 4, 1, 6, 4, 1, 6, true, false},
    {"capsule_wall_reports_to_toy", 4, 4, ~0u, 1, 4, 1, false, true},
    {"story_drawings_4_4", 4, 4, ~0u, 4, 4, ~0u, true, true},
    {"one_sided_collision_mask", 2, 0, 2, 1, 0, 2, false, false},
    {"contact_from_either_side", 8, 0, ~0u, 1, 8, ~0u, true, true},
    {"high_bit_categories", 0x80000000u, 0, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
     true, true},
};

TEST_P(PhysicsMaskTest, BallRestsOrFallsThroughAndReportsContact) {
  const MaskRow& row = GetParam();
  addFloor(row.catA, row.testA, row.colA);
  PhysicsBody* ball = PhysicsBody::createCircle(20.f);
  ball->setCategoryBitmask(row.catB);
  ball->setContactTestBitmask(row.testB);
  ball->setCollisionBitmask(row.colB);
  // The ball touches the floor at y = 25, after falling 35 points. In the 90 steps below, a free
  // fall covers about 675 points, so a ball that passes through ends far below the -50 limit.
  Node* node = addBodyNode(ball, {512.f, 60.f});
  int begins = 0;
  listen([&](PhysicsContact&) {
    // Counts the report and returns true, so the masks alone decide whether the ball is stopped.
    ++begins;
    return true;
  });
  harness_.step(90);
  if (row.collides) {
    EXPECT_GT(node->getPositionY(), 15.f) << "rests on the floor";
  } else {
    EXPECT_LT(node->getPositionY(), -50.f) << "falls through";
  }
  // Only the presence of a report is compared, because a ball that bounces may begin contact more
  // than once.
  EXPECT_EQ(begins > 0, row.contacts);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PhysicsMaskTest, ::testing::ValuesIn(kMaskRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GroupsOverrideMasks) {
  struct Row {
    int groupA, groupB;
    uint32_t collision;  // both shapes
    bool collides;
  };
  // In the first two rows the masks alone would give the opposite result, so the group must be
  // what decides. In the last two the group must not interfere: 1 and 2 differ, and 0 means no
  // group.
  const Row rows[] = {
      {3, 3, 0u, true},      // same positive group: always
      {-2, -2, ~0u, false},  // same negative group: never
      {1, 2, 0u, false},     // different groups: the masks decide
      {0, 0, ~0u, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.groupA << "/" << row.groupB);
    // Both the world and the scene are emptied, or the floor of the previous row could catch this
    // row's ball.
    world()->removeAllBodies();
    scene_->removeAllChildren();
    Node* floor = addFloor(~0u, 0u, row.collision);
    // The floor is already in the world when its group is set, while the ball gets its group
    // before entering. Both orders must work.
    getPhysicsBody(floor)->setGroup(row.groupA);
    PhysicsBody* ball = PhysicsBody::createCircle(20.f);
    ball->setCollisionBitmask(row.collision);
    ball->setGroup(row.groupB);
    Node* node = addBodyNode(ball, {512.f, 60.f});
    harness_.step(90);
    EXPECT_EQ(node->getPositionY() > 15.f, row.collides);
  }
}

// --- contacts ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, BeginReturningFalseLetsThePairPassAndSeparateFollows) {
  // The collision masks stay at their defaults, so this pair would collide. Only the false
  // returned from begin lets the ball through.
  addFloor(1, 1);
  PhysicsBody* ball = PhysicsBody::createCircle(20.f);
  ball->setCategoryBitmask(1);
  ball->setContactTestBitmask(1);
  Node* node = addBodyNode(ball, {512.f, 60.f});
  int begins = 0, separates = 0;
  PhysicsShape* seenA = nullptr;
  listen(
      [&](PhysicsContact& c) {
        ++begins;
        seenA = c.getShapeA();
        return false;
      },
      [&](PhysicsContact&) { ++separates; });
  harness_.step(90);
  EXPECT_LT(node->getPositionY(), -50.f);
  // The ball crosses the floor once without bouncing, so there is exactly one begin and one
  // separate.
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(separates, 1);
  EXPECT_NE(seenA, nullptr);
}

TEST_F(PhysicsTest, ListenerMayRemoveBodiesAndNodesDuringAContact) {
  addFloor(1, 1);
  for (int i = 0; i < 3; ++i) {
    PhysicsBody* ball = PhysicsBody::createCircle(20.f);
    ball->setCategoryBitmask(1);
    ball->setContactTestBitmask(1);
    ball->setTag(100);
    // All three balls start 15 points above their resting height, so they reach the floor in the
    // same step. The removals below therefore happen while other contacts of that step may still
    // be waiting.
    addBodyNode(ball, {300.f + 150.f * i, 40.f});
  }
  int begins = 0;
  listen([&](PhysicsContact& c) {
    ++begins;
    PhysicsBody* a = c.getShapeA()->getBody();
    PhysicsBody* b = c.getShapeB()->getBody();
    // The order of the two shapes in a contact is not relied on; the tag tells the ball from the
    // floor.
    PhysicsBody* ball = a->getTag() == 100 ? a : b;
    if (ball->getNode()) ball->getNode()->removeFromParentAndCleanup(true);
    // The second report empties the whole world from inside a callback. Whether the third ball
    // still reports is left open, which is why the count below is checked as at least 2.
    if (begins == 2) c.getWorld()->removeAllBodies();
    return true;
  });
  harness_.step(60);
  EXPECT_GE(begins, 2);
  EXPECT_TRUE(world()->getAllBodies().empty());
  harness_.step(5);  // nothing left that could be touched
}

TEST_F(PhysicsTest, RemovingOrDestroyingANodeTakesItsBodyOut) {
  Node* kept = addBodyNode(PhysicsBody::createCircle(10.f), {100.f, 400.f});
  Node* removed = addBodyNode(PhysicsBody::createCircle(10.f), {200.f, 400.f});
  Node* parent = Layer::create();
  scene_->addChild(parent);
  addBodyNode(PhysicsBody::createCircle(10.f), {300.f, 400.f}, parent);
  EXPECT_EQ(world()->getAllBodies().size(), 3u);

  // Holds the node past its removal so that its position can still be read. Ten steps of gravity
  // would move a simulated body about 8 points, so an unchanged position shows that it has left
  // the simulation.
  removed->retain();
  removed->removeFromParentAndCleanup(true);
  EXPECT_EQ(world()->getAllBodies().size(), 2u);
  Vec2 at = removed->getPosition();
  harness_.step(10);
  EXPECT_EQ(removed->getPosition(), at) << "an off-stage node is not simulated";
  removed->release();

  parent->removeFromParentAndCleanup(true);  // destroyed with its child at the drain
  harness_.step(2);
  ASSERT_EQ(world()->getAllBodies().size(), 1u);
  EXPECT_EQ(world()->getAllBodies()[0]->getNode(), kept);

  world()->removeAllBodies();
  world()->removeAllBodies();  // twice is fine
  harness_.step(2);
  EXPECT_TRUE(world()->getAllBodies().empty());
}

TEST_F(PhysicsTest, ABodyRejoinsWhenItsNodeComesBackAndMovesBetweenNodes) {
  PhysicsBody* body = PhysicsBody::createCircle(10.f);
  Node* a = addBodyNode(body, {100.f, 400.f});
  // Removal drops the parent's reference, so the node needs another one until it is added back.
  a->retain();
  a->removeFromParent();
  EXPECT_EQ(body->getWorld(), nullptr);
  scene_->addChild(a);
  EXPECT_EQ(body->getWorld(), world());
  a->release();

  Node* b = addBodyNode(nullptr, {300.f, 300.f});
  // A body belongs to one node at a time. Giving it to `b` takes it from `a`, and the body then
  // follows the position of its new node.
  setPhysicsBody(b, body);
  EXPECT_EQ(getPhysicsBody(a), nullptr);
  EXPECT_EQ(getPhysicsBody(b), body);
  EXPECT_EQ(body->getNode(), b);
  harness_.step(1);
  EXPECT_NEAR(body->getPosition().x, 300.f, 1e-3);
  // Setting null detaches the body and takes it out of the world, though its node stays in the
  // scene.
  setPhysicsBody(b, nullptr);
  EXPECT_TRUE(world()->getAllBodies().empty());
}

TEST_F(PhysicsTest, ABodyJoinsTheWorldOfTheSceneItsNodeEnters) {
  Scene* plain = Scene::create();
  plain->retain();
  Node* node = Node::create();
  PhysicsBody* body = PhysicsBody::createCircle(10.f);
  setPhysicsBody(node, body);
  plain->addChild(node);
  // Entered by hand because the director is running another scene. The node is now live, but there
  // is no physics world for its body to join.
  plain->onEnter();  // a running scene without physics
  EXPECT_EQ(PhysicsWorld::of(node), nullptr);
  EXPECT_EQ(body->getWorld(), nullptr);
  node->retain();
  node->removeFromParent();
  Node* layer = Layer::create();
  scene_->addChild(layer);
  // The layer is already running, so adding the node makes it enter at once. The body must be in
  // the world without a step in between.
  layer->addChild(node);
  node->release();
  EXPECT_EQ(PhysicsWorld::of(node), world());
  EXPECT_EQ(body->getWorld(), world());
  plain->onExit();
  plain->release();
}

TEST_F(PhysicsTest, TheIncomingSceneSimulatesDuringAFade) {
  PhysicsScene* next = PhysicsScene::create();
  // The fixture sets gravity only on its own scene's world, so this second world needs its own.
  next->getPhysicsWorld()->setGravity({0.f, -600.f});
  Node* node = addBodyNode(PhysicsBody::createCircle(10.f), {500.f, 700.f}, next);
  harness_.director()->replaceScene(TransitionFade::create(1.f, next, Color3B::WHITE));
  // This is halfway through the one-second fade. Half a second of free fall covers about 75
  // points, so the 30 asked for below leaves a wide margin.
  harness_.stepSeconds(0.5);
  EXPECT_LT(node->getPositionY(), 700.f - 30.f);
}

// --- impulses, velocity, enable and gravity ------------------------------------------------

TEST_F(PhysicsTest, ImpulseCountsWhenGivenBeforeTheBodyIsInAWorld) {
  world()->setGravity(Vec2::ZERO);
  enum When { BeforeAttach, BeforeEntry, AfterEntry };
  const Vec2 impulse{3000.f, 1500.f};
  std::vector<Vec2> moved;
  for (When when : {BeforeAttach, BeforeEntry, AfterEntry}) {
    // Density 1 and radius 10 give a mass of about 314.2, so the impulse of 3000 gives about 9.55
    // points per second along x and half that along y. Gravity is off, so one second of travel
    // equals the velocity.
    PhysicsBody* body = PhysicsBody::createCircle(10.f, PhysicsMaterial(1.f, 0.f, 0.f));
    if (when == BeforeAttach) body->applyImpulse(impulse);
    Node* node = Node::create();
    node->setPosition({500.f, 400.f});
    setPhysicsBody(node, body);
    if (when == BeforeEntry) body->applyImpulse(impulse);
    scene_->addChild(node);
    if (when == AfterEntry) body->applyImpulse(impulse);
    harness_.step(60);
    moved.push_back(node->getPosition() - Vec2{500.f, 400.f});
    EXPECT_NEAR(body->getVelocity().x, impulse.x / body->getMass(), 1e-3);
    // Takes the ball out so that the next one, starting from the same spot, has nothing to hit.
    node->removeFromParent();
  }
  float expected = impulse.x / (static_cast<float>(M_PI) * 100.f);  // one second of travel
  for (const Vec2& m : moved) {
    EXPECT_NEAR(m.x, expected, 0.05f);
    EXPECT_NEAR(m.y, expected / 2.f, 0.05f);
  }
}

TEST_F(PhysicsTest, DisabledBodyWaitsAndEnabledBodyFallsFromWhereItsNodeWas) {
  PhysicsBody* body = PhysicsBody::createCircle(10.f);
  Node* node = addBodyNode(body, {500.f, 700.f});
  body->setEnabled(false);
  harness_.step(30);
  EXPECT_EQ(node->getPosition(), Vec2(500.f, 700.f));

  // The node must stay where it is put, and the body must start from there once enabled, not from
  // where it was disabled.
  node->setPosition({200.f, 600.f});  // parked elsewhere while disabled
  body->setVelocity(Vec2::ZERO);
  harness_.step(5);
  EXPECT_EQ(node->getPosition(), Vec2(200.f, 600.f));

  body->setEnabled(true);
  // Half a second of fall from rest is about 75 points, beyond the 50 required. Gravity has no x
  // part, so x must not change at all.
  harness_.step(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 200.f);
  EXPECT_LT(node->getPositionY(), 600.f - 50.f);
}

TEST_F(PhysicsTest, ZeroGravityKeepsVelocityAndGravityChangesAnyTime) {
  world()->setGravity(Vec2::ZERO);
  PhysicsBody* body = PhysicsBody::createCircle(10.f);
  Node* node = addBodyNode(body, {100.f, 400.f});
  body->setVelocity({120.f, 0.f});
  body->setAngularVelocity(1.f);
  harness_.step(60);
  EXPECT_NEAR(node->getPositionX(), 220.f, 0.01f);
  EXPECT_NEAR(node->getPositionY(), 400.f, 0.01f);
  // The body turns counter-clockwise at one radian a second, while node rotation is in clockwise
  // degrees. One second therefore reads as about -57.3.
  EXPECT_NEAR(node->getRotation(), -180.f / M_PI, 0.05f) << "counter-clockwise spin";

  world()->setGravity({0.f, -100.f});
  harness_.step(60);
  EXPECT_NEAR(body->getVelocity().y, -100.f, 0.5f);
  // One bad component refuses the whole vector, and the previous gravity stays.
  world()->setGravity({NAN, 0.f});  // refused
  EXPECT_EQ(world()->getGravity(), Vec2(0.f, -100.f));
}

TEST_F(PhysicsTest, HangingBodyWithGravityOffFallsWhenReleased) {
  PhysicsBody* fruit =
      PhysicsBody::createCircle(105.f, PhysicsMaterial(1.f, 0.6f, 0.7f), Vec2(0.5f, 0.5f));
  // Switches gravity off for this body alone; the world still pulls at 600. With no velocity
  // either, the body must hold its position exactly.
  fruit->setGravityEnable(false);
  fruit->setMass(999999.f);
  Node* node = addBodyNode(fruit, {512.f, 500.f});
  harness_.step(60);
  EXPECT_EQ(node->getPosition(), Vec2(512.f, 500.f));
  fruit->setGravityEnable(true);
  fruit->setMass(10.f);
  EXPECT_FLOAT_EQ(fruit->getMass(), 10.f);
  // Half a second at 600 gives a speed of about 300 downwards. The mass set just before does not
  // change the rate of fall.
  harness_.step(30);
  EXPECT_LT(fruit->getVelocity().y, -250.f);
}

TEST_F(PhysicsTest, MassIsDensityTimesAreaUnlessSetAndBadValuesAreRefused) {
  PhysicsBody* box = PhysicsBody::createBox({20.f, 10.f}, PhysicsMaterial(0.5f, 0.f, 0.f));
  // Density 0.5 times an area of 20 x 10 gives 100. The moment is that of a solid box, mass x (w²
  // + h²) / 12, or about 4166.7.
  EXPECT_FLOAT_EQ(box->getMass(), 100.f);
  EXPECT_NEAR(box->getMoment(), 100.f * (400.f + 100.f) / 12.f, 0.01f);
  // Each refused value leaves the last good one in place, so the mass is still 100 after all of
  // them.
  box->setMass(0.f);
  box->setMass(-3.f);
  box->setMass(INFINITY);
  box->setMoment(NAN);
  EXPECT_FLOAT_EQ(box->getMass(), 100.f);
  EXPECT_EQ(PhysicsBody::createCircle(0.f), nullptr);
  EXPECT_EQ(PhysicsBody::createCircle(NAN), nullptr);
  const Vec2 line[] = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(PhysicsBody::createPolygon(line, 3), nullptr);
  EXPECT_EQ(PhysicsBody::createBox({0.f, 10.f}), nullptr);
  EXPECT_EQ(PhysicsBody::createEdgeSegment({1, 1}, {1, 1}), nullptr);
  // Outlines reach at most a million points from their body: beyond, the physics library's
  // collision tests lose their precision and abort.
  EXPECT_NE(PhysicsBody::createCircle(1e6f), nullptr);
  EXPECT_EQ(PhysicsBody::createCircle(1.1e6f), nullptr);
  // The offset counts towards the reach: this circle is small, but it lies 1.1 million points
  // away.
  EXPECT_EQ(PhysicsBody::createCircle(10.f, {}, {0.f, -1.1e6f}), nullptr);
  const Vec2 far[] = {{-2e32f, 230}, {210, -230}, {210, 230}};
  EXPECT_EQ(PhysicsBody::createPolygon(far, 3), nullptr);
  // Points at exactly one million are still accepted, so the limit is inclusive.
  const Vec2 edge[] = {{-1e6f, 0}, {1e6f, 0}, {0, 1e6f}};
  EXPECT_NE(PhysicsBody::createPolygon(edge, 3), nullptr);
  // Reach is measured from the centre, so a width of 2.2 million extends 1.1 million to each side.
  EXPECT_EQ(PhysicsBody::createBox({2.2e6f, 10.f}), nullptr);

  // Defaults: the engine material, dynamic, masks all / all / none.
  PhysicsBody* ball = PhysicsBody::createCircle(10.f);
  const PhysicsMaterial& m = ball->getFirstShape()->getMaterial();
  EXPECT_FLOAT_EQ(m.density, 0.1f);
  EXPECT_FLOAT_EQ(m.restitution, 0.5f);
  EXPECT_FLOAT_EQ(m.friction, 0.5f);
  EXPECT_TRUE(ball->isDynamic());
  EXPECT_EQ(ball->getCategoryBitmask(), 0xFFFFFFFFu);
  EXPECT_EQ(ball->getCollisionBitmask(), 0xFFFFFFFFu);
  EXPECT_EQ(ball->getContactTestBitmask(), 0u);
  EXPECT_FALSE(PhysicsBody::createEdgeBox({100.f, 100.f})->isDynamic());
}

// --- shapes follow the node's scale ----------------------------------------------------------

TEST_F(PhysicsTest, ShapesFollowTheNodeScale) {
  struct Row {
    float scaleBefore;  // before the node enters
    float scaleAfter;   // set after the first second
    float restY;        // where the ball's centre rests on a floor whose top is at y = 5
  };
  // The resting height is 5 + 20 x |scale|: scale 2 gives 45, 0.5 gives 15 and 3 gives 65. A
  // mirrored node at -1 rests like one at 1.
  const Row rows[] = {
      {1.f, 1.f, 25.f}, {2.f, 2.f, 45.f}, {0.5f, 0.5f, 15.f}, {1.f, 3.f, 65.f}, {-1.f, -1.f, 25.f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scaleAfter);
    world()->removeAllBodies();
    scene_->removeAllChildren();
    addFloor();
    // Restitution 0 stops the ball from bouncing, so it has settled by the time its height is
    // read.
    PhysicsBody* ball = PhysicsBody::createCircle(20.f, PhysicsMaterial(1.f, 0.f, 1.f));
    float mass = ball->getMass();
    Node* node = Node::create();
    node->setScale(row.scaleBefore);
    node->setPosition({512.f, 100.f});
    setPhysicsBody(node, ball);
    scene_->addChild(node);
    harness_.step(60);
    // In the 1 to 3 row the ball is already resting when it grows, so its shape suddenly overlaps
    // the floor. The steps that follow must push its centre up from about 25 to 65.
    node->setScale(row.scaleAfter);
    harness_.step(90);
    EXPECT_NEAR(node->getPositionY(), row.restY, 1.5f);
    EXPECT_FLOAT_EQ(ball->getMass(), mass) << "mass is the outline's, not the scaled one";
  }
}

TEST_F(PhysicsTest, AParentsScaleCountsToo) {
  addFloor();
  Node* layer = Layer::create();
  // With the anchor at the origin the layer scales about (0, 0), so the node at (256, 50) appears
  // at (512, 100), above the floor.
  layer->setAnchorPoint(Vec2::ZERO);
  layer->setScale(2.f);
  scene_->addChild(layer);
  Node* node = addBodyNode(PhysicsBody::createBox({20.f, 20.f}, PhysicsMaterial(1.f, 0.f, 1.f)),
                           {256.f, 50.f}, layer);
  harness_.step(120);
  // The 20-point box is 40 points wide in the world, so its centre rests at 5 + 20 = 25. Halved
  // into the layer's space, that is 12.5.
  EXPECT_NEAR(node->convertToWorldSpace(Vec2::ZERO).y, 25.f, 1.5f);
  EXPECT_NEAR(node->getPositionY(), 12.5f, 1.f) << "kept in the parent's space";
}

// --- node and body sync ------------------------------------------------------------------------

TEST_F(PhysicsTest, NodeMovesReachTheBodyAndBodyMovesReachTheNode) {
  world()->setGravity(Vec2::ZERO);
  Node* layer = Layer::create();
  layer->setPosition({100.f, 50.f});
  scene_->addChild(layer);
  PhysicsBody* body = PhysicsBody::createCircle(10.f);
  Node* node = addBodyNode(body, {10.f, 10.f}, layer);
  harness_.step(1);
  // The body lives in world space: the layer's (100, 50) plus the node's (10, 10).
  EXPECT_EQ(body->getPosition(), Vec2(110.f, 60.f));

  node->setPosition({20.f, 30.f});
  node->setRotation(90.f);
  harness_.step(1);
  EXPECT_EQ(body->getPosition(), Vec2(120.f, 80.f));
  EXPECT_NEAR(body->getRotation(), 90.f, 1e-3);

  layer->runAction(MoveBy::create(0.5f, {100.f, 0.f}));  // the parent drags the body along
  // The move lasts 30 steps, so 40 let it finish. The body ends at 200 + 20 = 220 while the node's
  // own x stays 20.
  harness_.step(40);
  EXPECT_NEAR(body->getPosition().x, 220.f, 1e-3);
  EXPECT_NEAR(node->getPositionX(), 20.f, 1e-3);

  body->setVelocity({60.f, 0.f});
  harness_.step(60);
  EXPECT_NEAR(node->getPositionX(), 80.f, 0.01f) << "in the parent's space";
  EXPECT_NEAR(node->getRotation(), 90.f, 1e-3);
}

TEST_F(PhysicsTest, StaticBodyFollowsItsNode) {
  Node* floor = addFloor();
  floor->runAction(MoveBy::create(1.f, {0.f, 200.f}));
  // The floor reaches y = 200 after 60 steps. Its top is then at 205, so a ball of radius 20 rests
  // at 225.
  harness_.step(70);
  EXPECT_NEAR(getPhysicsBody(floor)->getPosition().y, 200.f, 1e-3);
  Node* ball =
      addBodyNode(PhysicsBody::createCircle(20.f, PhysicsMaterial(1.f, 0.f, 1.f)), {512.f, 400.f});
  harness_.step(120);
  EXPECT_NEAR(ball->getPositionY(), 225.f, 1.5f) << "lands where the floor went";
}

TEST_F(PhysicsTest, EdgeBoxKeepsABouncingBallInside) {
  world()->setGravity(Vec2::ZERO);
  // Centred on (512, 384), the edges lie along x = 0 and 1024 and y = 0 and 768, the same limits
  // the loop checks.
  addBodyNode(PhysicsBody::createEdgeBox({1024.f, 768.f}, PhysicsMaterial(1.f, 0.6f, 0.1f), 1.f),
              {512.f, 384.f});
  PhysicsBody* ball = PhysicsBody::createCircle(80.f, PhysicsMaterial(0.2f, 1.f, 0.2f));
  Node* node = addBodyNode(ball, {512.f, 384.f});
  node->setScale(0.7f);
  ball->setVelocity({500.f, -430.f});
  // Checked after every step, so a ball that slips out is caught at that moment even if it would
  // have come back.
  for (int i = 0; i < 600; ++i) {
    harness_.step(1);
    ASSERT_GT(node->getPositionX(), 0.f);
    ASSERT_LT(node->getPositionX(), 1024.f);
    ASSERT_GT(node->getPositionY(), 0.f);
    ASSERT_LT(node->getPositionY(), 768.f);
  }
  EXPECT_GT(ball->getVelocity().length(), 100.f) << "restitution 1 x 0.6 keeps it moving";
}

// --- determinism -------------------------------------------------------------------------------

// Steps a fixed pile of circles and polygons until it rests; returns the step count and a hash
// of the final transforms.
std::pair<int, uint64_t> settlePile() {
  // Each call gets a fresh harness, so the second run inherits nothing from the first. It ends
  // with the call, so only plain numbers are returned, not nodes.
  testing::Harness harness;
  PhysicsScene* scene = PhysicsScene::create();
  harness.runScene(scene);
  scene->getPhysicsWorld()->setGravity({0.f, -600.f});
  auto place = [&](PhysicsBody* body, const Vec2& at) {
    Node* node = Node::create();
    node->setPosition(at);
    setPhysicsBody(node, body);
    scene->addChild(node);
    return node;
  };
  PhysicsBody* floor = PhysicsBody::createBox({1024.f, 10.f});
  floor->setDynamic(false);
  place(floor, {512.f, 0.f});
  // A narrow bin, so that rolling circles meet a wall and lose their energy.
  place(PhysicsBody::createEdgeBox({500.f, 2000.f}), {512.f, 1000.f});
  std::vector<Node*> nodes;
  const Vec2 tri[] = {{-15, -10}, {15, -10}, {0, 18}};
  for (int i = 0; i < 12; ++i) {
    // Radii cycle through 12, 16 and 20, and the two kinds of body use different column cycles,
    // six and five. The pile is irregular but uses no random numbers, so its start is the same in
    // each run.
    nodes.push_back(place(PhysicsBody::createCircle(12.f + i % 3 * 4.f),
                          {300.f + 37.f * (i % 6), 200.f + 45.f * i}));
    nodes.push_back(
        place(i % 2 ? PhysicsBody::createBox({24.f, 18.f}) : PhysicsBody::createPolygon(tri, 3),
              {320.f + 41.f * (i % 5), 230.f + 45.f * i}));
  }
  int steps = 0, calm = 0;
  // Rest means 30 calm steps in a row, since a body at the top of a bounce is slow for a moment.
  // The limit of 3000 ends the loop if the pile never settles.
  while (steps < 3000 && calm < 30) {
    harness.step(1);
    ++steps;
    bool still = true;
    for (Node* n : nodes) still = still && getPhysicsBody(n)->getVelocity().length() < 1.f;
    calm = still ? calm + 1 : 0;
  }

  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the raw bits
  for (Node* n : nodes) {
    float values[3] = {n->getPositionX(), n->getPositionY(), n->getRotation()};
    for (float v : values) {
      uint32_t bits;
      // Copies the raw bits, because reading a float through an integer pointer is undefined in
      // C++. Hashing bits and not rounded values lets even a last-digit difference show.
      std::memcpy(&bits, &v, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  }
  return {steps, hash};
}

// Two runs in the same process are compared with each other, not with a stored hash, so a platform
// with different rounding can still pass.
TEST(PhysicsDeterminism, AFixedPileSettlesTheSameWayEveryRun) {
  auto first = settlePile();
  auto second = settlePile();
  EXPECT_LT(first.first, 3000) << "the pile comes to rest";
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

}  // namespace
}  // namespace engine
