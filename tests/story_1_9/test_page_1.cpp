// Story page 1, fruit tree, driven through the harness: hanging the ten fruits, the tap and rub
// thresholds, falling off the screen, the refill 2 s after the tenth fruit, leaves and tree
// shake, and the rule of the contact thud.

#include <algorithm>
#include <string>

#include "FrameTestSupport.h"
#include "core/LoadingScene.h"
#include "core/Management.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/obj_n.h"
#include "story_1_9/page_1.h"

namespace {

using frametest::FrameTest;

// Drives fruit tree page 1 through the harness and checks it from outside: fruits are counted by
// type, leaves by picture and sounds by the start of their audio entry. Tests get the page from
// open(), act on it with taps, moves and stepped time, then compare its fields and those counts. A
// test that opens the page several times calls leaveScene() in between, so each round begins with
// a new page and new touch counts.
class Page1Test : public FrameTest {
 protected:
  page_1* open() {
    // The drawing has to be on disk before the page is built, because a page opened without one
    // hangs no fruits.
    writeDrawing();
    // Keep the overlay's new-mascot notice, which speaks too, out of the way.
    engine::UserDefault::getInstance()->setIntegerForKey("draw", 1);
    auto* page = static_cast<page_1*>(openStoryPage(1));
    // EXPECT rather than ASSERT, since GoogleTest's fatal checks can only be used in functions
    // that return void.
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Gives the hanging place, not the present one: fruitStarts holds offsets from the screen's
  // centre. Once a fruit falls, tests ask the fruit itself for its position.
  engine::Vec2 start(const page_1* page, int i) const {
    return engine::Vec2(page->visibleSize.width / 2.f + page_1::fruitStarts[i].x,
                        page->visibleSize.height / 2.f + page_1::fruitStarts[i].y);
  }
  size_t fruitCount() const { return h_const().findAll<obj_n>().size(); }
  // Sums the three leaf pictures, so the total does not depend on how they are shared out among
  // the leaves.
  size_t leafCount() const {
    size_t n = 0;
    for (int i = 1; i <= 3; ++i) {
      n += h_const()
               .findAllByPicture("img/page/page_1/page1_leaf_" + std::to_string(i) + ".png")
               .size();
    }
    return n;
  }
  // rfind from position 0 is a starts-with test, so "snd/sfx/sil_" counts every effect whose path
  // begins that way, whichever variant was played.
  size_t playedLike(const std::string& prefix) const {
    const auto calls = audio();
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return c.rfind("playEffect(" + prefix, 0) == 0;
    }));
  }
  void tapTimes(const engine::Vec2& at, int times) {
    for (int i = 0; i < times; ++i) h().tap(at);
  }
  const engine::testing::Harness& h_const() const { return const_cast<Page1Test*>(this)->h(); }
};

TEST_F(Page1Test, TenFruitsHangAtTheirPlacesWithHangingBodies) {
  page_1* page = open();
  ASSERT_EQ(fruitCount(), 10u);
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/drawing_s.png]"));
  for (int i = 0; i < page_1::kFruitCount; ++i) {
    obj_n* fruit = page->fruits[i];
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->getPosition(), start(page, i));
    EXPECT_FLOAT_EQ(fruit->getScaleX(), 110.f / 300.f);
    EXPECT_EQ(fruit->getLocalZOrder(), 10);
    engine::PhysicsBody* body = engine::getPhysicsBody(fruit);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getTag(), 100);
    EXPECT_TRUE(body->isDynamic());
    EXPECT_FALSE(body->isGravityEnabled());
    // The huge mass, with gravity off, is what lets a hanging fruit take a blow and stay put.
    // Dropping it turns gravity on and cuts the mass to 10.
    EXPECT_EQ(body->getMass(), 999999.f);
    EXPECT_EQ(body->getCategoryBitmask(), 4u);
    EXPECT_EQ(body->getContactTestBitmask(), 4u);
    EXPECT_EQ(body->getCollisionBitmask(), 0xFFFFFFFFu);
  }
  // Hanging fruits stay where they are.
  h().stepSeconds(2.0);
  for (int i = 0; i < page_1::kFruitCount; ++i) {
    EXPECT_NEAR(page->fruits[i]->getPositionY(), start(page, i).y, 1.f) << i;
  }
}

TEST_F(Page1Test, WithoutADrawingTheTreeStaysEmpty) {
  struct Row {
    int openMode;
    bool writeFile;
  };
  // The order matters: the story mode row needs an empty folder, so it runs before the row that
  // writes a drawing.
  for (const Row& row : {Row{0, false}, Row{1, true}, Row{2, false}}) {
    if (row.writeFile) writeDrawing();
    Management::sharedManagement()->openMode = row.openMode;
    ASSERT_NE(openStoryPage(1), nullptr);
    EXPECT_EQ(fruitCount(), 0u) << row.openMode;
    h().tap(engine::Vec2(612.f, 654.f));
    h().stepSeconds(3.0);
    // "reset" is logged when the tenth fruit has left, so its absence shows that an empty tree is
    // not taken for a finished one.
    EXPECT_FALSE(h().logContains("reset"));
    leaveScene();
  }
}

TEST_F(Page1Test, HitAreaIsTheBoxTimesTheScale) {
  // A 300-point drawing shown at 110 points answers within about 20 points of its centre.
  struct Row {
    float dx;
    int counted;
  };
  // The 110-point box times the scale 110/300 is about 40.3 points wide, 20.2 to each side. So 20
  // counts and 21 does not, though the drawing is seen to reach 55 points out.
  for (const Row& row : {Row{0.f, 1}, Row{20.f, 1}, Row{-20.f, 1}, Row{21.f, 0}, Row{40.f, 0}}) {
    page_1* page = open();
    h().tap(start(page, 3) + engine::Vec2(row.dx, 0.f));
    EXPECT_EQ(page->fruits[3]->touchCount, row.counted) << row.dx;
    leaveScene();
  }
}

TEST_F(Page1Test, ThirdTapDropsTheFruit) {
  page_1* page = open();
  obj_n* fruit = page->fruits[0];
  h().clearAudio();
  tapTimes(start(page, 0), 2);
  EXPECT_EQ(fruit->status, obj_n::kHanging);
  EXPECT_EQ(fruit->touchCount, 2);
  EXPECT_EQ(playedLike("snd/sfx/sfx_leaves"), 0u);
  EXPECT_GT(fruit->getNumberOfRunningActions(), 0u);  // wobbling

  h().tap(start(page, 0));
  EXPECT_EQ(fruit->status, obj_n::kFalling);
  EXPECT_EQ(playedLike("snd/sfx/sfx_leaves"), 1u);
  EXPECT_EQ(leafCount(), 5u);
  EXPECT_EQ(page->tree->getNumberOfRunningActions(), 1u);
  engine::PhysicsBody* body = engine::getPhysicsBody(fruit);
  EXPECT_TRUE(body->isGravityEnabled());
  EXPECT_EQ(body->getMass(), 10.f);
  // A tap on the falling fruit does nothing.
  const int count = fruit->touchCount;
  // Taps where the fruit is now, as it has already begun to leave its start.
  h().tap(fruit->getPosition());
  EXPECT_EQ(fruit->touchCount, count);
  EXPECT_EQ(playedLike("snd/sfx/sfx_leaves"), 1u);
}

TEST_F(Page1Test, RubStepsDropTheFruit) {
  struct Row {
    float startDx;  // where the finger goes down, from the fruit's centre
    int movesToFall;
  };
  // Down on the fruit counts once, so the fifth move inside drops it; from outside it takes six.
  for (const Row& row : {Row{0.f, 5}, Row{80.f, 6}}) {
    page_1* page = open();
    obj_n* fruit = page->fruits[3];
    const engine::Vec2 c = start(page, 3);
    h().touchBegin(0, c + engine::Vec2(row.startDx, 0.f));
    h().step();
    for (int m = 1; m <= row.movesToFall; ++m) {
      // Checked before each move, so a fruit that drops too early fails with the number of the
      // move.
      EXPECT_EQ(fruit->status, obj_n::kHanging) << row.startDx << " move " << m;
      // Swings 3 points to either side, which makes every move a real change of place yet keeps it
      // well inside the hit area.
      h().touchMove(0, c + engine::Vec2(m % 2 ? 3.f : -3.f, 0.f));
      h().step();
    }
    EXPECT_EQ(fruit->status, obj_n::kFalling) << row.startDx;
    h().touchEnd(0, fruit->getPosition());
    h().stepSeconds(0.35);
    EXPECT_EQ(fruit->status, obj_n::kFallingRubbable);
    leaveScene();
  }
}

TEST_F(Page1Test, FallingFruitLeavesTheScreenAndIsCounted) {
  page_1* page = open();
  // Fruit 2 hangs low on the right with nothing below it; higher fruits can come to rest on
  // the hanging ones, as they do on the tree.
  obj_n* fruit = page->fruits[2];
  const float y0 = fruit->getPositionY();
  tapTimes(start(page, 2), 3);
  h().stepSeconds(0.5);
  EXPECT_LT(fruit->getPositionY(), y0 - 20.f);
  EXPECT_TRUE(stepUntil([&] { return page->removedCount == 1; }, 5.0));
  EXPECT_EQ(fruitCount(), 9u);
  h().stepSeconds(3.0);
  EXPECT_EQ(leafCount(), 0u);  // the leaves removed themselves after 3 s
}

TEST_F(Page1Test, TreeShakeDoesNotRestartWhileRunning) {
  page_1* page = open();
  // Both drops come without a frame between them, so the second one finds the shake still running.
  // The leaves add up, 5 + 5, while the tree keeps a single action.
  page->dropObj(page->fruits[0]);
  page->dropObj(page->fruits[1]);
  EXPECT_EQ(page->tree->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(leafCount(), 10u);
}

TEST_F(Page1Test, TreeRefillsTwoSecondsAfterTheTenthFruitLeft) {
  page_1* page = open();
  // Lowest first, so that no falling fruit comes to rest on one still hanging.
  for (int i : {7, 2, 6, 4, 3, 9, 8, 1, 5, 0}) tapTimes(start(page, i), 3);
  ASSERT_TRUE(stepUntil([&] { return h().logContains("reset"); }, 10.0)) << page->removedCount;
  EXPECT_EQ(fruitCount(), 0u);
  h().clearAudio();
  // 1.9 s and then 0.2 s more put the refill between 1.9 and 2.1 s after the reset.
  h().stepSeconds(1.9);
  EXPECT_EQ(fruitCount(), 0u);
  h().stepSeconds(0.2);
  ASSERT_EQ(fruitCount(), 10u);
  // The count has to return to zero, or the next round could not count its own ten fruits.
  EXPECT_EQ(page->removedCount, 0);
  for (int i = 0; i < page_1::kFruitCount; ++i) {
    EXPECT_EQ(page->fruits[i]->getPosition(), start(page, i));
  }
  EXPECT_EQ(playedLike("snd/voice/vumbo_"), 1u);
  const auto logs = h().logTexts();
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "reset"), 1);
}

TEST_F(Page1Test, FallingFruitThudsOnAHangingOne) {
  page_1* page = open();
  h().clearAudio();
  // Fruit 1 hangs above fruit 4, 50 points to the left of it.
  tapTimes(start(page, 1), 3);
  h().stepSeconds(1.0);
  // At least one, since the falling fruit may bounce and touch again.
  EXPECT_GE(playedLike("snd/sfx/sil_"), 1u);
  // The hanging fruit took the blow without falling.
  EXPECT_EQ(page->fruits[4]->status, obj_n::kHanging);
  EXPECT_NEAR(page->fruits[4]->getPositionY(), start(page, 4).y, 2.f);
}

TEST_F(Page1Test, ThudNeedsEqualTagsAndAFastFall) {
  page_1* page = open();
  struct Row {
    int tagA, tagB;
    float vyA, vyB;
    bool thud;
  };
  // -89 is silent and -91 thuds, so the limit lies between them. One body falling fast enough will
  // do, a rise of 300 does not count, and unequal tags stay silent at any of these speeds.
  const Row rows[] = {
      {100, 100, 0.f, 0.f, false},   {100, 100, -89.f, 0.f, false}, {100, 100, -91.f, 0.f, true},
      {100, 100, 0.f, -300.f, true}, {100, 7, -300.f, 0.f, false},  {100, 100, 300.f, 0.f, false},
  };
  for (const Row& row : rows) {
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    engine::PhysicsBody* ba = engine::PhysicsBody::createCircle(5.f);
    engine::PhysicsBody* bb = engine::PhysicsBody::createCircle(5.f);
    ba->setTag(row.tagA);
    bb->setTag(row.tagB);
    // Without gravity the bodies keep exactly the speeds the row gives them.
    ba->setGravityEnable(false);
    bb->setGravityEnable(false);
    engine::setPhysicsBody(a, ba);
    engine::setPhysicsBody(b, bb);
    // 200 points apart with a radius of 5, the two bodies cannot touch, so the only contact
    // between them is the one made by hand below.
    a->setPosition(100.f, 100.f);
    b->setPosition(300.f, 100.f);
    page->addChild(a);
    page->addChild(b);
    h().step();
    // Set after the step and followed by no other, so the handler reads the row's speeds
    // unchanged.
    ba->setVelocity(engine::Vec2(0.f, row.vyA));
    bb->setVelocity(engine::Vec2(0.f, row.vyB));
    h().clearAudio();
    engine::PhysicsContact contact(ba->getFirstShape(), bb->getFirstShape(),
                                   engine::PhysicsContact::EventCode::BEGIN, nullptr);
    EXPECT_TRUE(page->onContactBegin(contact));
    EXPECT_EQ(playedLike("snd/sfx/sil_"), row.thud ? 1u : 0u)
        << row.tagA << "/" << row.tagB << " " << row.vyA << " " << row.vyB;
    a->removeFromParent();
    b->removeFromParent();
  }
}

TEST_F(Page1Test, LeavingEmptiesTheWorldAndForgetsThePage) {
  page_1* page = open();
  auto* scene = static_cast<engine::PhysicsScene*>(page->getParent());
  // Keeps the scene alive past leaveScene(), so that its physics world can still be read; the
  // release below balances it.
  scene->retain();
  // Leaves with a fruit falling, leaves in the air and the tree shaking, the state with the most
  // still going on.
  tapTimes(start(page, 0), 3);
  leaveScene();
  EXPECT_EQ(page_1::sharedpage_1(), nullptr);
  EXPECT_TRUE(scene->getPhysicsWorld()->getAllBodies().empty());
  scene->release();
  // A few frames more, in which anything still scheduled for the departed page would run.
  h().step(3);
}

TEST_F(Page1Test, ReachedThroughTheSceneBridgeWithTheFreshDrawing) {
  writeDrawing("abc_s.png");
  h().runScene(LoadingScene<page_1>::scene());
  h().stepSeconds(1.2);  // the bridge builds the page, then fades in over 1 s
  // The bridge builds the page itself, so the test can only reach it through the shared pointer,
  // and only after the steps above.
  page_1* page = page_1::sharedpage_1();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isRunning());
  EXPECT_EQ(fruitCount(), 10u);
  tapTimes(start(page, 2), 3);
  EXPECT_EQ(page->fruits[2]->status, obj_n::kFalling);
}

// Uses no fixture, so it makes its own harness to have the engine running. An empty name, a
// missing file and a null pointer all give nullptr, which callers have to expect.
TEST(ObjN, MissingPictureMakesNoFruit) {
  engine::testing::Harness harness;
  EXPECT_EQ(obj_n::gameWithName(""), nullptr);
  EXPECT_EQ(obj_n::gameWithName("/no/such/drawing.png"), nullptr);
  EXPECT_EQ(obj_n::gameWithName(nullptr), nullptr);
}

}  // namespace
