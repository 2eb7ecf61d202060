// Story page 12, fart jump, driven through the harness: the hops and their puffs, the map
// scroll, sinking and falling out, the top of the climb, the goal and the weightless ending,
// the gravity that the ending takes from a gallery's world and gives back, the three ways of
// finding the drawing, leaving mid-hop and in the ending, and the layout.

#include <memory>
#include <string>

#include "PageTestSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_12.h"
#include "story_10_19/page_12_player.h"

namespace {

using pagetest::Drawing;

// Tests open the page through the harness and read its public fields. Positions of the boy and the
// goal are in map coordinates, while taps are in screen coordinates, so the two differ as soon as
// the map has scrolled.
class Page12Test : public pagetest::StoryPageTest {
 protected:
  // A null page is only recorded as a failure here. The test goes on and would dereference the
  // pointer it gets back.
  page_12* openPage12(Drawing mode = Drawing::Story) {
    page_12* page = open<page_12>(12, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  engine::Vec2 right(const page_12* p) const { return {p->visibleSize.width - 200.f, 300.f}; }
  engine::Vec2 left(const page_12*) const { return {200.f, 300.f}; }
  // Puts the boy on the goal marker and waits for the ending to begin.
  void reachEnding(page_12* page) {
    // The first touch is needed to end the waiting state. The boy is then put on the marker, and
    // the next step notices the goal.
    tapAt(right(page));
    page->player->setPosition(page->goalMarker->getPosition());
    h().step();
    ASSERT_TRUE(page->isGoal);
    // The rise takes about 4 s, so 4.1 s is just enough to see the ending begin. A failed ASSERT
    // leaves only this helper, and the calling test carries on.
    h().stepSeconds(4.1);
    ASSERT_TRUE(page->isEnding);
  }
  // The conversion goes through the parent because the boy moves inside the map layer. With the
  // map at -3000, a boy at map y = 3400 is seen at screen y = 400.
  engine::Vec2 onScreen(const engine::Node* n) const {
    return n->getParent()->convertToWorldSpace(n->getPosition());
  }
};

TEST_F(Page12Test, HopsScrollAndSinking) {
  page_12* page = openPage12();
  page_12_player* boy = page->player;
  const engine::Vec2 start = page->startPoint();
  const float W = page->visibleSize.width;
  engine::Sprite* cloud1 =
      static_cast<engine::Sprite*>(h().findByPicture("img/page/page_12/back ground_2_cloud_1.png"));
  ASSERT_NE(cloud1, nullptr);
  runTimeline({
      {1.0, "before the first touch the boy stands still; the clouds drift", nullptr,
       [&] {
         EXPECT_EQ(boy->getPosition(), start);
         EXPECT_EQ(boy->playState, 0);
         EXPECT_GT(cloud1->getPositionX(), -200.f);
         EXPECT_TRUE(page->isWaiting);
       }},
      {1.0, "a touch right of the middle hops right", [&] { tapAt(right(page)); },
       [&] {
         EXPECT_FALSE(page->isWaiting);
         EXPECT_EQ(boy->playState, 1);
         // The picture faces left at a positive scale, so a hop to the right mirrors it with a
         // negative x scale of the same size.
         EXPECT_FLOAT_EQ(boy->getScaleX(), -0.7f);
         EXPECT_EQ(playedLike("playEffect(snd/page_12/sfx_toilet_fart_"), 1u);
         EXPECT_EQ(drawingCopies(), 1u);
         EXPECT_EQ(boy->isFalling, 0);
       }},
      {1.4, "the sinking pose begins 0.3 s after the touch", nullptr,
       [&] { EXPECT_EQ(boy->isFalling, 1); }},
      {1.6, "the hop and the map's step are over", nullptr,
       [&] {
         // One hop moves the boy 70 points sideways while the map steps down by 80. The hop back
         // to the left below therefore returns x to the start but takes the map to -160.
         EXPECT_FLOAT_EQ(boy->getPositionX(), start.x + 70.f);
         EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -80.f);
       }},
      {1.7, "a touch at x = W/2 hops left",
       [&] {
         // The exact middle counts as left: only a touch with x greater than W/2 hops right.
         tapAt({W / 2.f, 300.f});
       },
       [&] { EXPECT_FLOAT_EQ(boy->getScaleX(), 0.7f); }},
      {2.3, "it moved left and the map scrolled once more", nullptr,
       [&] {
         EXPECT_FLOAT_EQ(boy->getPositionX(), start.x);
         EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -160.f);
       }},
      {2.5, "both puffs faded and went", nullptr, [&] { EXPECT_EQ(drawingCopies(), 0u); }},
  });
  // Without touches he sinks out of the view and starts over.
  h().clearLog();
  // The log was cleared first, so this "out" can only come from the fall that happens now. Four
  // seconds is the upper limit for the wait, not the expected time.
  ASSERT_TRUE(stepUntil([&] { return h().logContains("out"); }, 4.0));
  EXPECT_TRUE(page->isWaiting);
  EXPECT_EQ(boy->getPosition(), start);
  EXPECT_EQ(page->mapLayer->getPositionY(), 0.f);
  EXPECT_EQ(boy->playState, 0);
  h().stepSeconds(1.0);
  EXPECT_EQ(boy->getPosition(), start);  // standing, not sinking
}

TEST_F(Page12Test, NearASideOrHighUpTheHopIsShortened) {
  struct Row {
    const char* what;
    // The rows come in pairs, one on a limit and one a single point inside it, so a changed
    // comparison fails one of the two.
    engine::Vec2 at;  // where the boy stands (map coordinates)
    bool toRight;
    engine::Vec2 move;  // the hop, sinking aside
    bool scrolls;
  };
  // The right limit is checked from this fixed width and not from visibleSize: at x = 924 the hop
  // has no sideways part, at 923 it has the full 70.
  const float W = 1024.f;
  const Row rows[] = {
      {"right side", {W - 100.f, 600.f}, true, {0.f, 70.f}, true},
      {"just left of it", {W - 101.f, 600.f}, true, {70.f, 70.f}, true},
      {"left side", {100.f, 600.f}, false, {0.f, 70.f}, true},
      {"just right of it", {101.f, 600.f}, false, {-70.f, 70.f}, true},
      {"top of the climb", {400.f, 2700.f}, true, {70.f, 0.f}, false},
      {"just below it", {400.f, 2699.f}, true, {70.f, 70.f}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    page_12* page = openPage12();
    page->player->setPosition(row.at);
    // For the high rows this puts the boy at about screen y = 900 (2700 - 1800). It also stays
    // above the scroll limit of -1900, so a map that doesn't move at 2700 is held by the boy's
    // height and not by that limit.
    page->mapLayer->setPositionY(row.at.y > 1000.f ? -1800.f : 0.f);
    const float mapY = page->mapLayer->getPositionY();
    tapAt(row.toRight ? right(page) : left(page));
    // Stop the sinking to see the hop alone.
    h().stepSeconds(0.2);
    // This has to happen before the sinking pose begins, 0.3 s after the touch. Later, the sinking
    // would already have lowered the boy and the expected y would not match.
    page->player->isFalling = 0;
    page->player->playState = 0;
    h().stepSeconds(0.4);
    EXPECT_NEAR(page->player->getPositionX(), row.at.x + row.move.x, 0.01f);
    EXPECT_NEAR(page->player->getPositionY(), row.at.y + row.move.y, 0.01f);
    EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), row.scrolls ? mapY - 80.f : mapY);
    leaveScene();
  }
}

TEST_F(Page12Test, TheMapStopsScrollingAtItsLowestStep) {
  page_12* page = openPage12();
  page->player->setPositionY(2000.f);  // high enough to stay in the view
  page->mapLayer->setPositionY(-1900.f);
  tapAt(right(page));
  h().stepSeconds(0.5);
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -1900.f);
  // The limit is tested before the step and the result is not clamped. From -1899 the map still
  // takes its full 80 points and ends at -1979, whereas from -1900 it stays put.
  page->mapLayer->setPositionY(-1899.f);
  tapAt(right(page));
  h().stepSeconds(0.5);
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -1979.f);
}

TEST_F(Page12Test, TheGoalAndTheWeightlessEnding) {
  page_12* page = openPage12();
  tapAt(right(page));
  // Drops the hop's own sounds, so that the counts below belong to the goal alone.
  h().clearAudio();
  page->player->setPosition(page->goalMarker->getPosition());
  h().step();
  ASSERT_TRUE(page->isGoal);
  EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
  EXPECT_EQ(page->player->getPosition(),
            engine::Vec2(page->visibleSize.width / 2.f - 300.f, 2310.f));
  EXPECT_EQ(page->player->playState, 0);
  // Touches during the rise do nothing.
  h().stepSeconds(1.0);
  h().clearAudio();
  tapAt(right(page));
  EXPECT_EQ(playedLike("playEffect(snd/page_12/"), 0u);
  // With the 1.0 s above and the frames of the tap, about 3.8 s of the rise have passed and the
  // ending must not have begun. The next 0.3 s carry it past 4 s.
  h().stepSeconds(2.8);
  EXPECT_FALSE(page->isEnding);
  h().stepSeconds(0.3);
  ASSERT_TRUE(page->isEnding);
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -3000.f);
  // The goal flag is dropped once the ending starts, so touches are no longer ignored and push the
  // boy instead.
  EXPECT_FALSE(page->isGoal);
  auto* world = engine::PhysicsWorld::of(page);
  EXPECT_EQ(world->getGravity(), engine::Vec2(0.f, 0.f));
  engine::PhysicsBody* body = engine::getPhysicsBody(page->player);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getTag(), 100);
  EXPECT_EQ(body->getCategoryBitmask(), 2u);
  EXPECT_EQ(body->getContactTestBitmask(), 1u);
  EXPECT_EQ(drawingCopies(), 1u);  // the first push's puff
  h().clearAudio();
  // Six taps, from x = 300 to x = 550, each followed by half a second of floating. Every one must
  // play its sound, so no tap is swallowed by the push before it.
  for (int i = 0; i < 6; ++i) {
    tapAt({300.f + 50.f * i, 400.f});
    h().stepSeconds(0.5);
  }
  EXPECT_EQ(playedLike("playEffect(snd/page_12/sfx_toilet_fart_"), 6u);
  EXPECT_GE(drawingCopies(), 2u);
  // Pushes and bounces keep the boy inside the screen edges.
  h().stepSeconds(5.0);
  const engine::Vec2 seen = onScreen(page->player);
  EXPECT_GT(seen.x, 0.f);
  EXPECT_LT(seen.x, page->visibleSize.width);
  EXPECT_GT(seen.y, 0.f);
  EXPECT_LT(seen.y, page->visibleSize.height);
  EXPECT_TRUE(page->isEnding);
}

TEST_F(Page12Test, AGalleryGetsItsGravityBackWhenThePageCloses) {
  struct Row {
    const char* what;
    bool ending;
  };
  for (const Row& row : {Row{"closed in the ending", true}, Row{"closed while hopping", false}}) {
    SCOPED_TRACE(row.what);
    page_12* page = openPage12(Drawing::Cloud);
    // The world belongs to the gallery and outlives the page, so a gravity left at zero would stay
    // with the gallery. The pointer is taken now because it is still read after the page has
    // closed.
    engine::PhysicsWorld* world = gallery()->getPhysicsWorld();
    if (row.ending) {
      reachEnding(page);
      EXPECT_EQ(world->getGravity(), engine::Vec2(0.f, 0.f));
    } else {
      tapAt(right(page));
    }
    page->callBackClose(nullptr);
    // One frame lets the closing take effect before the page's instance and bodies are checked.
    h().step();
    EXPECT_EQ(page_12::sharedpage_12(), nullptr);
    // Both rows expect the same value: the ending must restore what it took, and a page closed
    // while hopping must leave the gravity as it was.
    EXPECT_EQ(world->getGravity(), engine::Vec2(0.f, -600.f));
    EXPECT_TRUE(world->getAllBodies().empty());
    leaveScene();
  }
}

TEST_F(Page12Test, EveryWayOfFindingTheDrawing) {
  struct Row {
    Drawing mode;
    // Without a drawing only the puff is missing. The hop, the sound and the boy's physics body in
    // the ending must still be there.
    size_t puffs;
  };
  for (const Row& row : {Row{Drawing::Story, 1}, Row{Drawing::Cloud, 1}, Row{Drawing::None, 0}}) {
    SCOPED_TRACE(pagetest::nameOf(row.mode));
    page_12* page = openPage12(row.mode);
    h().clearAudio();
    tapAt(left(page));
    EXPECT_EQ(drawingCopies(), row.puffs);
    EXPECT_EQ(playedLike("playEffect(snd/page_12/sfx_toilet_fart_"), 1u);
    h().stepSeconds(0.6);
    EXPECT_FLOAT_EQ(page->player->getPositionX(), page->startPoint().x - 70.f);
    reachEnding(page);
    h().clearAudio();
    tapAt(left(page));
    EXPECT_EQ(playedLike("playEffect(snd/page_12/sfx_toilet_fart_"), 1u);
    EXPECT_NE(engine::getPhysicsBody(page->player), nullptr);
    leaveScene();
  }
}

TEST_F(Page12Test, LeavingMidHopOrInTheEndingLeavesNothingRunning) {
  struct Row {
    const char* what;
    std::function<void(page_12*)> reach;
  };
  const Row rows[] = {
      {"mid-hop", [&](page_12* p) { tapAt(right(p)); }},
      {"rising with the land",
       [&](page_12* p) {
         tapAt(right(p));
         p->player->setPosition(p->goalMarker->getPosition());
         // Two seconds is about halfway through the rise, so the page is left while the land is
         // still moving.
         h().stepSeconds(2.0);
       }},
      {"floating",
       [&](page_12* p) {
         reachEnding(p);
         tapAt(right(p));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    page_12* page = openPage12();
    row.reach(page);
    // The extra references keep the page and its scene alive after leaveScene, so their actions,
    // children and bodies can still be inspected. The releases at the end balance them.
    page->retain();
    auto* scene = static_cast<engine::PhysicsScene*>(page->getParent());
    scene->retain();
    leaveScene();
    EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(page->getChildren().empty());
    EXPECT_TRUE(scene->getPhysicsWorld()->getAllBodies().empty());
    // Longer than the whole rise, so a timer or action that survived the exit would get the chance
    // to fire on the retained page.
    h().stepSeconds(5.0);
    scene->release();
    page->release();
  }
}

TEST_F(Page12Test, ScreenshotShowsTheBoyTheSkyAndAPuff) {
  page_12* page = openPage12();
  {
    auto screen = screenshot();
    EXPECT_TRUE(showsPicture(*screen, page->player, {100.f, 40.f}));
    EXPECT_TRUE(showsPicture(*screen, page->background, {683.f + 300.f, 600.f}));
  }
  reachEnding(page);
  // The ending's first push has already left one puff, so no further tap is needed to find a copy
  // of the drawing.
  engine::Sprite* puff = static_cast<engine::Sprite*>(h().findByPicture(drawingFile_));
  ASSERT_NE(puff, nullptr);
  // The pushes are random: hold the boy and the puff still, the puff in the open middle.
  engine::getPhysicsBody(page->player)->setEnabled(false);
  engine::getPhysicsBody(puff)->setEnabled(false);
  const engine::Vec2 middle(page->visibleSize.width / 2.f, 300.f);
  // The puff is a child of the map layer, so the screen point has to be converted: with the map at
  // -3000, screen y = 300 becomes map y = 3300.
  puff->setPosition(page->mapLayer->convertToNodeSpace(middle));
  h().stepSeconds(0.5);
  auto screen = screenshot();
  EXPECT_TRUE(showsColour(*screen, middle, {255, 255, 255}));
}

}  // namespace
