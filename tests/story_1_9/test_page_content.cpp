// The rules that every story page's content shares: the uniform draw, the float range draw,
// the mascot voice and the Shake action.

#include <set>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/textures/SpriteFrameCache.h"
#include "story_1_9/PageContent.h"
#include "story_1_9/Shake.h"
#include "story_1_9/UniformDraw.h"

namespace {

using engine::testing::EngineTest;

TEST(UniformDraw, ReachesBothEndsAndStaysInside) {
  bool low = false, high = false;
  // 200,000 draws over 1001 values miss a given end with a chance of about e^-200, so a failure
  // means that end is out of reach. The loop stops as soon as both ends have been seen.
  for (int i = 0; i < 200000 && !(low && high); ++i) {
    const int v = page_content::uniformDraw(-500, 500);
    ASSERT_GE(v, -500);
    ASSERT_LE(v, 500);
    low = low || v == -500;
    high = high || v == 500;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
}

TEST(UniformDraw, OneRunTakesSuccessiveValues) {
  UniformDraw draw;
  std::set<int> seen;
  for (int i = 0; i < 50; ++i) seen.insert(draw(0, 1000000));
  // Repeats are legal in a uniform draw, so the bound leaves room for a few among the 50 values.
  EXPECT_GT(seen.size(), 40u);  // not one value repeated
}

TEST(UniformDraw, EachRunSeedsFromTheSourceAndTheSystemSourceComesBack) {
  auto runOf = [] {
    UniformDraw draw;
    // A braced list evaluates its elements left to right, so the three draws keep their order and
    // two runs can be compared element by element.
    return std::vector<int>{draw(0, 1000000), draw(0, 1000000), draw(0, 1000000)};
  };
  unsigned int next = 7;
  UniformDraw::setSeedSource([&next] { return next++; });
  const auto first = runOf();
  const auto second = runOf();  // a fresh generator per run: the next seed, other values
  // The first two runs took seeds 7 and 8. Rewinding to 7 must give the same two sequences again
  // and leaves the counter at 9.
  next = 7;
  EXPECT_EQ(runOf(), first);
  EXPECT_EQ(runOf(), second);
  EXPECT_NE(first, second);
  // The source is shared by all UniformDraw objects and holds a reference to the local counter, so
  // it has to be replaced before this test returns.
  UniformDraw::setSeedSource({});
  EXPECT_EQ(next, 9u);
  runOf();
  EXPECT_EQ(next, 9u);  // the installed source is no longer asked
}

TEST(FgRangeRand, FromMinUpToMax) {
  for (int i = 0; i < 10000; ++i) {
    const float v = page_content::fgRangeRand(-3.f, 3.f);
    ASSERT_GE(v, -3.f);
    // The upper end is exclusive here, unlike in uniformDraw, where both ends can be drawn.
    ASSERT_LT(v, 3.f);
  }
}

class ContentTest : public EngineTest {};

TEST_F(ContentTest, MascotVoiceIsOneOfSix) {
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    // Clearing on each pass makes the single recorded call the one from this pass.
    harness().clearAudio();
    page_content::mascotVoice();
    ASSERT_EQ(harness().audioCalls().size(), 1u);
    seen.insert(harness().audioCalls().front().text());
  }
  std::set<std::string> all;
  for (int n = 1; n <= 6; ++n) {
    all.insert("playEffect(snd/voice/vumbo_" + std::to_string(n) + ".mp3,false,1,0,1)");
  }
  // Comparing whole sets catches both a clip that is never played and a call outside the six,
  // including one with other playback arguments.
  EXPECT_EQ(seen, all);
}

TEST_F(ContentTest, ShakeJittersWithinItsStrengthAndEndsWhereItStarted) {
  engine::Scene* scene = engine::Scene::create();
  engine::Node* node = engine::Node::create();
  node->setPosition(200.f, 300.f);
  scene->addChild(node);
  harness().runScene(scene);
  node->runAction(Shake::create(0.3f, 1.f, 3.f));
  bool moved = false;
  for (int i = 0; i < 17; ++i) {
    harness().step();
    const engine::Vec2 p = node->getPosition();
    EXPECT_LE(std::abs(p.x - 200.f), 1.f);
    EXPECT_LE(std::abs(p.y - 300.f), 3.f);
    // Staying within the bounds would also hold for a node that never moves, so at least one
    // vertical offset is required. A single step may still land on 300.
    moved = moved || p.y != 300.f;
  }
  EXPECT_TRUE(moved);
  harness().step(3);
  EXPECT_EQ(node->getPosition(), engine::Vec2(200.f, 300.f));
}

TEST_F(ContentTest, ShakeStoppedEarlyAndShakesInARowReturnToTheirStart) {
  engine::Scene* scene = engine::Scene::create();
  engine::Node* node = engine::Node::create();
  node->setPosition(50.f, 60.f);
  scene->addChild(node);
  harness().runScene(scene);
  node->runAction(Shake::create(1.f, 5.f));
  // Five steps leave the one-second shake unfinished, so the return to the start has to come from
  // stopping it.
  harness().step(5);
  node->stopAllActions();
  EXPECT_EQ(node->getPosition(), engine::Vec2(50.f, 60.f));

  // A new start position shows that a shake returns to where its own run began, not to the earlier
  // 50, 60.
  node->setPosition(70.f, 80.f);
  // If the first shake ended off its start, the second would take that offset as its own start and
  // the final position would be wrong. Together they last 0.4 seconds, well within the 0.6
  // stepped.
  node->runAction(engine::Sequence::create(Shake::create(0.2f, 4.f), Shake::create(0.2f, 4.f)));
  harness().stepSeconds(0.6);
  EXPECT_EQ(node->getPosition(), engine::Vec2(70.f, 80.f));
}

TEST_F(ContentTest, ObjectAnswersWithinItsBoxTimesItsScale) {
  // A 200 x 100 picture at scale (0.5, 1) has a 100 x 100 box; measured in the picture's own
  // units that box reaches 25 points sideways on screen and 50 up and down.
  engine::Sprite* object = engine::Sprite::create("img/dummy/blank.png");
  ASSERT_NE(object, nullptr);
  object->setTextureRect(engine::Rect(0.f, 0.f, 200.f, 100.f));
  object->setScale(0.5f, 1.f);
  object->setPosition(400.f, 300.f);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(object);
  harness().runScene(scene);
  EXPECT_EQ(page_content::centredBox(object), engine::Rect(-50.f, -50.f, 100.f, 100.f));
  struct Row {
    float dx, dy;
    bool inside;
  };
  // Screen offsets are divided by the scale: 25 across becomes 50, on the edge and still inside,
  // while 26 becomes 52. The -40 row would pass if the box were measured in screen points, but it
  // becomes -80 and is outside.
  for (const Row& row : {Row{0.f, 0.f, true}, Row{25.f, 0.f, true}, Row{-25.f, 50.f, true},
                         Row{26.f, 0.f, false}, Row{0.f, 51.f, false}, Row{-40.f, 0.f, false}}) {
    engine::Touch touch;
    touch.setTouchInfo(0, engine::Vec2(400.f + row.dx, 300.f + row.dy));
    EXPECT_EQ(page_content::touchInRect(object, &touch, page_content::centredBox(object)),
              row.inside)
        << row.dx << "," << row.dy;
  }
}

TEST_F(ContentTest, SheetAnimationTakesTheCachedFramesInOrder) {
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      "img/page/page_6/page6_nose.plist");
  struct Row {
    std::vector<int> numbers;
    bool restore;
    float duration;  // 0: no animation
    const char* shownAtEnd;
  };
  // Frames 4 and 5 are not in the sheet and are left out.
  for (const Row& row :
       {Row{{1, 2, 3}, true, 0.45f, "img/page/page_6/page6_nose1.png"},
        Row{{2, 3, 4, 5}, false, 0.3f, "page6_nose3.png"}, Row{{4, 5}, true, 0.f, ""}}) {
    // At 0.15 seconds a frame, three frames last 0.45 and the two found out of four last 0.3. With
    // no frame found the result is null.
    engine::Animate* animate =
        page_content::sheetAnimation("page6_nose%d.png", row.numbers, 0.15f, row.restore);
    if (row.duration == 0.f) {
      EXPECT_EQ(animate, nullptr);
      continue;
    }
    ASSERT_NE(animate, nullptr);
    // Without this reference the animation could be freed while the frames below are stepped. The
    // release at the end of the pass balances it.
    animate->retain();  // as a page keeps it across frames
    EXPECT_FLOAT_EQ(animate->getDuration(), row.duration);
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* sprite = engine::Sprite::create("img/page/page_6/page6_nose1.png");
    scene->addChild(sprite);
    harness().runScene(scene);
    sprite->runAction(animate);
    // Two steps fall within the first frame's 0.15 seconds, so the first number in the row is
    // still showing.
    harness().step(2);
    EXPECT_EQ(
        harness().findByFrameName(row.numbers.front() == 1 ? "page6_nose1.png" : "page6_nose2.png"),
        sprite);
    harness().stepSeconds(row.duration + 0.05);
    // With restore the sprite goes back to the picture file it was created from, so no sheet frame
    // is found on it. Otherwise the last cached frame, number 3, stays.
    if (row.restore) {
      EXPECT_EQ(harness().findByFrameName("page6_nose3.png"), nullptr);
      EXPECT_EQ(harness().findByPicture(row.shownAtEnd), sprite);
    } else {
      EXPECT_EQ(harness().findByFrameName(row.shownAtEnd), sprite);
    }
    animate->release();
  }
}

TEST(Shake, CopyAndReverseKeepTheSpread) {
  engine::testing::Harness harness;
  // The results of clone and reverse are assigned without a cast, so both must return Shake itself
  // and not a base action type.
  Shake* shake = Shake::create(0.5f, 2.f, 3.f);
  Shake* copy = shake->clone();
  Shake* back = shake->reverse();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(copy->getDuration(), 0.5f);
  EXPECT_EQ(back->getDuration(), 0.5f);
}

}  // namespace
