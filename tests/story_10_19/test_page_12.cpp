// Story page 12, fart jump, driven through the harness: the hops and their puffs, the map
// scroll, sinking and falling out, the top of the climb, the goal and the weightless ending,
// the gravity that the ending takes from a gallery's world and gives back, the three ways of
// finding the drawing, leaving mid-hop and in the ending, and the layout.

#include <cmath>
#include <memory>
#include <string>

#include "PageTestSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "story_10_19/page_12.h"
#include "story_10_19/page_12_player.h"
#include "story_1_9/UniformDraw.h"

namespace {

using pagetest::Drawing;

// Drives the page one sixtieth of a second at a time: a test opens it, sends touches or moves the
// boy by hand, steps the harness and then reads the page's public fields, the nodes on its map and
// the recorded log and sounds. The helpers here supply touch points, reach the ending and find
// pictures and puffs. Boy, land and puffs hang on the map layer, so their positions are map
// coordinates, while touches are given on the screen. A tap itself uses up two frames, which the
// timed tests count in.
class Page12Test : public pagetest::StoryPageTest {
 protected:
  // Uses EXPECT_NE because gtest's ASSERT macros need a function that returns void, and this one
  // returns the page.
  page_12* openPage12(Drawing mode = Drawing::Story) {
    page_12* page = open<page_12>(12, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  // 200 in from the edge lies well clear of the middle, which is where the page divides left from
  // right. The middle itself counts as left.
  engine::Vec2 right(const page_12* p) const { return {p->visibleSize.width - 200.f, 300.f}; }
  engine::Vec2 left(const page_12*) const { return {200.f, 300.f}; }
  // Puts the boy on the goal marker and waits for the ending to begin.
  void reachEnding(page_12* page) {
    // The tap ends the waiting state in which a page opens. The boy is then put on the marker, and
    // one frame is enough for the page to notice the goal. The rise starts 1 s later and takes 3
    // s, so 4.1 s runs just past its end. A failed ASSERT here returns from this helper only, and
    // the calling test goes on.
    tapAt(right(page));
    page->player->setPosition(page->goalMarker->getPosition());
    h().step();
    ASSERT_TRUE(page->isGoal);
    h().stepSeconds(4.1);
    ASSERT_TRUE(page->isEnding);
  }
  // Converts through the parent, because the map is scrolled: with the map at -3000, a boy at map
  // height 3400 is seen at height 400.
  engine::Vec2 onScreen(const engine::Node* n) const {
    return n->getParent()->convertToWorldSpace(n->getPosition());
  }
  engine::Sprite* picture(const std::string& name) {
    return static_cast<engine::Sprite*>(h().findByPicture("img/page/page_12/" + name));
  }
  // How often `sprite` changes between showing the frame `frameName` and not over `seconds`.
  int frameChanges(const engine::Sprite* sprite, const std::string& frameName, double seconds) {
    int changes = 0;
    bool was = showsFrame(sprite, frameName);
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      h().step();
      const bool now = showsFrame(sprite, frameName);
      if (now != was) ++changes;
      was = now;
    }
    return changes;
  }
  // The newest puff: the copy of the drawing added last to the map.
  engine::Sprite* newestPuff(const page_12* page) const {
    engine::Sprite* last = nullptr;
    for (engine::Node* n : page->mapLayer->getChildren()) {
      auto* s = dynamic_cast<engine::Sprite*>(n);
      if (s && s->getTexture() && s->getTexture()->getPath() == drawingFile_) last = s;
    }
    return last;
  }
};

TEST_F(Page12Test, PicturesOfTheTallSkyStandWhereTheyShow) {
  page_12* page = openPage12();
  EXPECT_FALSE(page->isRemoved);
  const float W = page->visibleSize.width;
  // The name hides h() until the end of this test, so pictures are looked up through picture()
  // here. The five sky pictures are stacked at multiples of it, the last one at 4 * 768 = 3072.
  const float h = 768.f;  // the height of the sky pictures
  EXPECT_EQ(page->mapLayer->getParent(), page);
  EXPECT_EQ(page->mapLayer->getPosition(), engine::Vec2(0.f, 0.f));
  EXPECT_EQ(page->mapLayer->getLocalZOrder(), 1);
  struct Row {
    const char* name;
    engine::Vec2 at;
    int z;
    float scale;
    bool onBottom;  // anchored at its bottom edge's middle
  };
  const Row rows[] = {
      {"back_1.png", {W / 2.f, 0.f}, 0, 1.f, true},
      {"back_2.png", {W / 2.f, h}, 0, 1.f, true},
      {"back_3.png", {W / 2.f, 2.f * h}, 0, 1.f, true},
      {"back_4.png", {W / 2.f, 3.f * h}, 0, 1.f, true},
      {"back_5.png", {W / 2.f, 4.f * h}, 0, 1.f, true},
      {"back ground_1.png", {W / 2.f, -70.f}, 1, 1.f, true},
      {"land.png", {W / 2.f - 300.f, 2200.f}, 4, 0.7f, false},
      {"dummy.png", {W / 2.f - 300.f, 2250.f}, 5, 1.f, false},
      {"boy_5.png", {W / 2.f + 300.f, 330.f}, 5, 0.7f, false},
      {"back ground_4.png", {W / 2.f, 2760.f}, 10, 1.f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::Sprite* sprite = picture(row.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), page->mapLayer);
    EXPECT_EQ(sprite->getPosition(), row.at);
    EXPECT_EQ(sprite->getLocalZOrder(), row.z);
    EXPECT_FLOAT_EQ(sprite->getScale(), row.scale);
    EXPECT_EQ(sprite->getAnchorPoint(),
              row.onBottom ? engine::Vec2(0.5f, 0.f) : engine::Vec2(0.5f, 0.5f));
  }
  EXPECT_EQ(picture("boy_5.png"), page->player);
  // The marker is invisible; only its position matters, and the other tests read the goal from it.
  EXPECT_EQ(page->goalMarker->getOpacity(), 0);
  // The clouds and the bird drift from the start; their heights and layers stay.
  struct Drifter {
    const char* name;
    engine::Vec2 from;
    int z;
  };
  for (const Drifter& d : {Drifter{"back ground_2_cloud_1.png", {-200.f, 700.f}, 10},
                           Drifter{"back ground_2_cloud_2.png", {W + 200.f, 1200.f}, 10},
                           Drifter{"back ground_2_cloud_3.png", {-600.f, 1700.f}, 10},
                           Drifter{"bird_1.png", {W + 200.f, 1500.f}, 8}}) {
    SCOPED_TRACE(d.name);
    engine::Sprite* sprite = picture(d.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), page->mapLayer);
    // The page has already run for a moment when it is handed over. 15 units allow two frames of
    // the bird, which flies 450 a second, or nine frames of the fastest cloud at 100 a second.
    EXPECT_NEAR(sprite->getPositionX(), d.from.x, 15.f);
    EXPECT_EQ(sprite->getPositionY(), d.from.y);
    EXPECT_EQ(sprite->getLocalZOrder(), d.z);
  }
  // The edge box lies round the visible screen, on the page itself.
  ASSERT_NE(page->edgeNode, nullptr);
  // The box must not hang on the map: the map is down at -3000 in the ending and would carry the
  // walls away from the screen that they enclose.
  EXPECT_EQ(page->edgeNode->getParent(), page);
  EXPECT_EQ(page->edgeNode->getPosition(),
            engine::Vec2(W / 2.f, page->visibleSize.height / 2.f));
  engine::PhysicsShape* edge = engine::getPhysicsBody(page->edgeNode)->getFirstShape();
  EXPECT_FLOAT_EQ(edge->getDensity(), 1.f);
  EXPECT_FLOAT_EQ(edge->getRestitution(), 0.6f);
  EXPECT_FLOAT_EQ(edge->getFriction(), 0.1f);
  removeLayerHolding(page);
}

TEST_F(Page12Test, CloudsAndTheBirdKeepTheirRounds) {
  page_12* page = openPage12();
  const float W = page->visibleSize.width;
  engine::Sprite* clouds[3] = {picture("back ground_2_cloud_1.png"),
                               picture("back ground_2_cloud_2.png"),
                               picture("back ground_2_cloud_3.png")};
  engine::Sprite* bird = page->bird;
  const float start[3] = {clouds[0]->getPositionX(), clouds[1]->getPositionX(),
                          clouds[2]->getPositionX()};
  const float birdStart = bird->getPositionX();
  // The bird beats its wings every 0.1 s: ten changes of picture a second.
  EXPECT_NEAR(frameChanges(bird, "bird_1.png", 1.0), 10, 1);
  struct Sample {
    double at;           // seconds after the page opened
    float cloud[3];      // how far each cloud has gone
    float birdX;         // where the bird is (a few frames' flight before the page opened aside)
    float birdScaleX;
  };
  const float left = W + 200.f - 1800.f;
  // Clouds 1 and 2 travel 1500 and come back, in 15 s and 25 s each way: at 22.5 s cloud 1 has 7.5
  // s of its return behind it and stands at 1500 - 750 = 750. Cloud 3 keeps going at 72 a second
  // throughout. The bird flies 1800 in 4 s and rests 2 s at each end, a round of 12 s: 37.5 s is
  // 1.5 s into its fourth round, so it is 1.5 * 450 = 675 from the right.
  const Sample samples[] = {
      {2.0, {200.f, -120.f, 144.f}, W + 200.f - 900.f, 0.7f},
      {5.8, {580.f, -348.f, 417.6f}, left, 0.7f},
      {6.2, {620.f, -372.f, 446.4f}, left + 90.f, -0.5f},
      {8.0, {800.f, -480.f, 576.f}, left + 900.f, -0.5f},
      {10.2, {1020.f, -612.f, 734.4f}, W + 200.f, 0.5f},
      {12.5, {1250.f, -750.f, 900.f}, W + 200.f - 225.f, 0.5f},
      {22.5, {750.f, -1350.f, 1620.f}, W + 200.f, 0.5f},
      {37.5, {750.f, -750.f, 2700.f}, W + 200.f - 675.f, 0.5f},
      {50.0, {1000.f, 0.f, 3600.f}, W + 200.f - 900.f, 0.5f},
  };
  // The wing count above has already used up the first second.
  double now = 1.0;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.at);
    h().stepSeconds(sample.at - now);
    now = sample.at;
    for (int c = 0; c < 3; ++c) {
      // Clouds are measured from where they stood when the test began, so the time spent opening
      // the page drops out. The bird is compared with fixed places instead and gets the wider
      // tolerance of 40, about five frames of its flight.
      EXPECT_NEAR(clouds[c]->getPositionX() - start[c], sample.cloud[c], 20.f) << "cloud " << c;
    }
    EXPECT_NEAR(bird->getPositionX(), sample.birdX, 40.f);
    // The sign of the horizontal scale is the flight direction, positive to the left. The first
    // flight is made at 0.7, and every later sample shows 0.5.
    EXPECT_FLOAT_EQ(bird->getScaleX(), sample.birdScaleX);
    EXPECT_FLOAT_EQ(std::abs(bird->getScaleY()), std::abs(sample.birdScaleX));
  }
  EXPECT_NEAR(birdStart, W + 200.f, 40.f);
}

TEST_F(Page12Test, AHopJumpsInItsArcAndThenHeSinks) {
  page_12* page = openPage12();
  page_12_player* boy = page->player;
  int frames = 0;  // since the touch
  // Steps to a time counted from the touch, not by a duration, so rounding to whole frames does
  // not add up: 0.37 s is frame 22 and 0.52 s is frame 31. Times must be asked for in rising
  // order, and every step taken outside it has to be added to `frames` by hand.
  auto until = [&](double seconds) {
    const int due = static_cast<int>(std::lround(seconds * 60.0));
    h().step(due - frames);
    frames = due;
  };
  // A jump by (70, 70) of height 100 over 0.45 s rises 70 s + 400 s (1 - s) at share s of its
  // time: highest, 138.05, at s = 0.5875 (0.264 s).
  auto arcOf = [&](float from) {
    // Watching for 0.3 s takes 18 frames, hence the addition below. The watch begins after the
    // tap's two frames, so these are added back before the time of the peak is compared.
    const Peak arc = peakOver([&] { return boy->getPositionY() - from; }, 0.3);
    frames += 18;
    EXPECT_NEAR(arc.value, 138.05f, 1.5f);
    EXPECT_NEAR(arc.at + 2 / 60.0, 0.264, 0.025);
  };
  tapAt(right(page));
  frames = 2;
  arcOf(page->startPoint().y);
  // The map's step down lasts as long as the hop.
  EXPECT_NEAR(page->mapLayer->getPositionY(), -80.f * (20.f / 60.f) / 0.45f, 0.5f);
  // The hop's two frames of 0.15 s, then the sinking pose's two, over and over.
  struct Pose {
    double at;
    const char* frame;
  };
  // Each time lies about 0.07 s into a 0.15 s frame, well away from a change of picture. The
  // sinking pose starts at 0.3 s, so boy_7 shows from 0.45 s to 0.6 s and is looked at in 0.52 s.
  for (const Pose& pose : {Pose{0.37, "boy_6.png"}, Pose{0.52, "boy_7.png"},
                           Pose{0.67, "boy_6.png"}, Pose{0.82, "boy_7.png"}}) {
    SCOPED_TRACE(pose.at);
    until(pose.at);
    EXPECT_TRUE(showsFrame(boy, pose.frame));
  }
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -80.f);
  // From the end of the hop he sinks 5 a frame.
  const float sinking = boy->getPositionY();
  until(1.27);
  EXPECT_TRUE(showsFrame(boy, "boy_6.png"));
  // The last pose was checked at frame 49 and 1.27 s is frame 76, which makes 27 frames of
  // sinking, 135 in all.
  EXPECT_FLOAT_EQ(boy->getPositionY(), sinking - 27 * 5.f);
  // A hop that starts while he sinks rises the same arc: the sinking stops with the touch.
  const float y1 = boy->getPositionY();
  tapAt(left(page));
  frames += 2;
  EXPECT_TRUE(showsFrame(boy, "boy_3.png"));
  // Had the sinking gone on under the new hop, the peak after some 16 frames would come out about
  // 80 too low.
  arcOf(y1);
  EXPECT_TRUE(showsFrame(boy, "boy_6.png"));  // sinking again from 0.3 s
}

TEST_F(Page12Test, HighUpTheHopHasNoArc) {
  page_12* page = openPage12();
  page->player->setPosition({400.f, 2750.f});
  page->mapLayer->setPositionY(-1900.f);
  tapAt(right(page));
  const Peak arc = peakOver([&] { return page->player->getPositionY() - 2750.f; }, 0.45);
  // A height of 2750 is above the climb's limit of 2700, so nothing lifts him and he can only stay
  // level or sink.
  EXPECT_LE(arc.value, 0.f);
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -1900.f);
}

TEST_F(Page12Test, PuffsBlowOppositeToTheHop) {
  struct Row {
    const char* what;
    bool toRight;
    engine::Vec2 offset;  // from the boy, where the puff starts
    engine::Vec2 move;
    float scaleX;
  };
  for (const Row& row : {Row{"hop right", true, {20.f, 80.f}, {-100.f, -100.f}, -0.5f},
                         Row{"hop left", false, {-20.f, 80.f}, {100.f, -100.f}, 0.5f}}) {
    SCOPED_TRACE(row.what);
    page_12* page = openPage12();
    const engine::Vec2 from = page->startPoint() + row.offset;
    tapAt(row.toRight ? right(page) : left(page));
    engine::Sprite* puff = newestPuff(page);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->getLocalZOrder(), 4);
    // Moving, growing and fading in together over 0.35 s (21 frames; the tap took 2).
    h().step(8);
    // The share is read from the puff's own height and then used for its sideways move, scale and
    // opacity, which shows that all of them run in step. The 2 frames of the tap and these 8 give
    // 10 of 21, about 0.476.
    const float share = (puff->getPositionY() - from.y) / row.move.y;
    EXPECT_NEAR(share, 10.f / 21.f, 0.01f);
    EXPECT_NEAR(puff->getPositionX(), from.x + row.move.x * share, 0.5f);
    EXPECT_NEAR(puff->getScaleX(), row.scaleX * share, 0.01f);
    EXPECT_NEAR(puff->getScaleY(), 0.5f * share, 0.01f);
    EXPECT_NEAR(puff->getOpacity(), 255 * share, 3);
    h().step(11);
    EXPECT_NEAR(puff->getPositionX(), from.x + row.move.x, 0.01f);
    EXPECT_NEAR(puff->getPositionY(), from.y + row.move.y, 0.01f);
    EXPECT_FLOAT_EQ(puff->getScaleX(), row.scaleX);
    EXPECT_FLOAT_EQ(puff->getScaleY(), 0.5f);
    EXPECT_EQ(puff->getOpacity(), 255);
    // Then it fades out over 0.3 s and goes.
    h().step(9);
    // 9 of the fade's 18 frames have passed. The 10 that follow run one frame beyond its end, by
    // which time the puff must be off the map.
    EXPECT_NEAR(puff->getOpacity(), 255 * 0.5, 5);
    h().step(10);
    EXPECT_EQ(newestPuff(page), nullptr);
    leaveScene();
  }
}

TEST_F(Page12Test, HeFallsOutJustBelowTheViewAndStandsAgain) {
  page_12* page = openPage12();
  page_12_player* boy = page->player;
  tapAt(right(page));
  // This touch comes two frames after the first, while the first map step is still running. Both
  // steps must count in full, which gives -160.
  tapAt(left(page));
  h().stepSeconds(0.5);
  ASSERT_FLOAT_EQ(page->mapLayer->getPositionY(), -160.f);
  // Out once he is more than 100 below the view's bottom edge: below -(-160 + 100) = 60.
  h().clearLog();
  float last = boy->getPositionY();
  for (int f = 0; f < 240 && !h().logContains("out"); ++f) {
    // The height is kept from before each step, because the frame that logs "out" also puts him
    // back at the start. Sinking 5 a frame, he must have been from 60 up to just under 65 one
    // frame earlier: from 62 he would go to 57 and be out. The limit of 240 frames ends the loop
    // if he never falls out.
    last = boy->getPositionY();
    h().step();
  }
  ASSERT_TRUE(h().logContains("out"));
  EXPECT_GE(last, 60.f);
  EXPECT_LT(last - 5.f, 60.f);
  EXPECT_EQ(boy->getPosition(), page->startPoint());
  EXPECT_FLOAT_EQ(boy->getScaleX(), 0.7f);
  h().step();
  EXPECT_TRUE(showsFrame(boy, "boy_5.png"));  // the standing frame
  h().stepSeconds(1.0);
  EXPECT_EQ(boy->getPosition(), page->startPoint());
  EXPECT_TRUE(showsFrame(boy, "boy_5.png"));
}

TEST_F(Page12Test, HopsScrollAndSinking) {
  page_12* page = openPage12();
  page_12_player* boy = page->player;
  const engine::Vec2 start = page->startPoint();
  const float W = page->visibleSize.width;
  engine::Sprite* cloud1 =
      static_cast<engine::Sprite*>(h().findByPicture("img/page/page_12/back ground_2_cloud_1.png"));
  ASSERT_NE(cloud1, nullptr);
  // Each row gives a time from the start of the timeline, a description, an optional action and
  // the check that follows it. Only the sideways position is compared after a hop, since sinking
  // changes the height all the while. A puff lives 0.35 + 0.3 = 0.65 s, so the one from the touch
  // at 1.7 s is gone by 2.5 s.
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
         EXPECT_FLOAT_EQ(boy->getScaleX(), -0.7f);
         EXPECT_EQ(playedLike("playEffect(snd/page_12/sfx_toilet_fart_"), 1u);
         EXPECT_EQ(drawingCopies(), 1u);
         EXPECT_EQ(boy->isFalling, 0);
       }},
      {1.4, "the sinking pose begins 0.3 s after the touch", nullptr,
       [&] { EXPECT_EQ(boy->isFalling, 1); }},
      {1.6, "the hop and the map's step are over", nullptr,
       [&] {
         EXPECT_FLOAT_EQ(boy->getPositionX(), start.x + 70.f);
         EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -80.f);
       }},
      {1.7, "a touch at x = W/2 hops left",
       [&] {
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
  // The log was cleared just before, so only a fall that happens from here on can end the wait.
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
    engine::Vec2 at;  // where the boy stands (map coordinates)
    bool toRight;
    engine::Vec2 move;  // the hop, sinking aside
    bool scrolls;
  };
  const float W = 1024.f;
  // The rows come in pairs on either side of a limit. At x 924 and above a hop right goes straight
  // up, and at 923 it still moves 70; on the left the limit is 100. From height 2700 the hop
  // neither rises nor scrolls the map, while at 2699 it does both.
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
    // -1800 is above the map's own scroll limit of -1900, so in the two high rows only the boy's
    // height can decide whether the map moves.
    page->mapLayer->setPositionY(row.at.y > 1000.f ? -1800.f : 0.f);
    const float mapY = page->mapLayer->getPositionY();
    tapAt(row.toRight ? right(page) : left(page));
    // Stop the sinking to see the hop alone.
    h().stepSeconds(0.2);
    // 0.2 s is before the 0.3 s at which the sinking begins, and the hop already under way still
    // runs to its end in the 0.4 s that follow.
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
  // With the map at -1900 he falls out below 1800, and after the second tap's scroll below 1879.
  // Falling out would put the map back to 0 and spoil both checks.
  page->player->setPositionY(2000.f);  // high enough to stay in the view
  page->mapLayer->setPositionY(-1900.f);
  tapAt(right(page));
  h().stepSeconds(0.5);
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -1900.f);
  page->mapLayer->setPositionY(-1899.f);
  tapAt(right(page));
  h().stepSeconds(0.5);
  // The limit is tested before a step and does not cut the step short: from -1899 the whole 80 is
  // still taken, to -1979.
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -1979.f);
}

TEST_F(Page12Test, TheGoalAndTheWeightlessEnding) {
  page_12* page = openPage12();
  tapAt(right(page));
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
  // Together with the second and the tap before it, this comes to about 3.83 s after the goal,
  // just short of the 4 s at which the ending begins. The 0.3 s below carries it over.
  h().stepSeconds(2.8);
  EXPECT_FALSE(page->isEnding);
  h().stepSeconds(0.3);
  ASSERT_TRUE(page->isEnding);
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -3000.f);
  EXPECT_FALSE(page->isGoal);
  auto* world = engine::PhysicsWorld::of(page);
  EXPECT_EQ(world->getGravity(), engine::Vec2(0.f, 0.f));
  engine::PhysicsBody* body = engine::getPhysicsBody(page->player);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getTag(), 100);
  EXPECT_EQ(body->getCategoryBitmask(), 2u);
  EXPECT_EQ(body->getContactTestBitmask(), 1u);
  // The ending makes its first push by itself, without a touch, so one puff is already there
  // before the taps below.
  EXPECT_EQ(drawingCopies(), 1u);  // the first push's puff
  h().clearAudio();
  for (int i = 0; i < 6; ++i) {
    tapAt({300.f + 50.f * i, 400.f});
    h().stepSeconds(0.5);
  }
  EXPECT_EQ(playedLike("playEffect(snd/page_12/sfx_toilet_fart_"), 6u);
  EXPECT_GE(drawingCopies(), 2u);
  // Pushes and bounces keep the boy inside the screen edges.
  h().stepSeconds(5.0);
  // Taken on the screen and not on the map, because the edge box stands still on the page while
  // the boy belongs to the scrolled map.
  const engine::Vec2 seen = onScreen(page->player);
  EXPECT_GT(seen.x, 0.f);
  EXPECT_LT(seen.x, page->visibleSize.width);
  EXPECT_GT(seen.y, 0.f);
  EXPECT_LT(seen.y, page->visibleSize.height);
  EXPECT_TRUE(page->isEnding);
}

TEST_F(Page12Test, TheGoalBouncesHimOntoTheLandAndBothRise) {
  page_12* page = openPage12();
  const float W = page->visibleSize.width;
  tapAt(right(page));
  page->player->setPosition(page->goalMarker->getPosition());
  h().step();
  ASSERT_TRUE(page->isGoal);
  page_12_player* boy = page->player;
  engine::Sprite* land = page->land;
  const float mapFrom = -80.f;  // where the hop's step leaves the map before the goal moves it
  EXPECT_EQ(boy->getPosition(), engine::Vec2(W / 2.f - 300.f, 2310.f));
  // Facing right all along, he bounces to 0.8 and back to 0.7 in 0.3 s.
  EXPECT_LE(boy->getScaleX(), -0.7f);
  // Facing right means a negative horizontal scale, so the sign is turned round to find the
  // largest size as a peak. The check inside runs along with the measuring and catches a moment in
  // which he shrinks below 0.7 or turns to the left.
  const Peak bounce = peakOver([&] {
    EXPECT_LE(boy->getScaleX(), -0.7f);
    return -boy->getScaleX();
  }, 0.4);
  EXPECT_NEAR(bounce.value, 0.8f, 0.01f);
  EXPECT_NEAR(bounce.at, 0.15, 0.02);
  EXPECT_FLOAT_EQ(boy->getScaleX(), -0.7f);
  EXPECT_FLOAT_EQ(boy->getScaleY(), 0.7f);
  EXPECT_TRUE(showsFrame(boy, "boy_5.png"));
  struct Rise {
    double at;      // after the goal
    float share;    // of the 3 s rise, which starts 1 s after the goal
  };
  // Measuring the bounce took 0.4 s, so the clock starts there.
  double now = 0.4;
  for (const Rise& rise : {Rise{0.95, 0.f}, Rise{2.5, 0.5f}, Rise{3.9, 2.9f / 3.f}}) {
    SCOPED_TRACE(rise.at);
    h().stepSeconds(rise.at - now);
    now = rise.at;
    // At 2.5 s half the rise is done: the boy is near 2910, the land near 2800 and the map near
    // -1540. A tolerance of 22 is about three frames of a 1200 rise in 180 frames, and the map's
    // tolerance is two frames of its own longer way.
    EXPECT_NEAR(boy->getPositionY(), 2310.f + 1200.f * rise.share, 22.f);
    EXPECT_NEAR(land->getPositionY(), 2200.f + 1200.f * rise.share, 22.f);
    EXPECT_NEAR(page->mapLayer->getPositionY(), mapFrom + (-3000.f - mapFrom) * rise.share,
                (3000.f + mapFrom) / 90.f);
    EXPECT_FALSE(page->isEnding);
  }
  ASSERT_TRUE(stepUntil([&] { return page->isEnding; }, 0.2));
  EXPECT_NEAR(land->getPositionY(), 3400.f, 1.f);
  EXPECT_FLOAT_EQ(page->mapLayer->getPositionY(), -3000.f);
  // The land sinks back 1200 over 3 s while the new boy floats, facing right.
  boy = page->player;
  EXPECT_FLOAT_EQ(boy->getScaleX(), -0.7f);
  EXPECT_FLOAT_EQ(boy->getScaleY(), 0.7f);
  engine::PhysicsShape* shape = engine::getPhysicsBody(boy)->getFirstShape();
  EXPECT_FLOAT_EQ(shape->getRadius(), 80.f);
  EXPECT_FLOAT_EQ(shape->getDensity(), 0.2f);
  EXPECT_FLOAT_EQ(shape->getRestitution(), 1.f);
  EXPECT_FLOAT_EQ(shape->getFriction(), 0.2f);
  h().step(4);
  EXPECT_TRUE(showsFrame(boy, "boy_8.png"));
  h().step(9);
  EXPECT_TRUE(showsFrame(boy, "boy_9.png"));
  h().stepSeconds(0.3);
  EXPECT_TRUE(showsFrame(boy, "boy_9.png"));  // it stays on its last frame
  // Takes off the 13 frames and the 0.3 s already stepped, so that this stands 1.5 s into the 3 s
  // descent, with 600 of the 1200 done.
  h().stepSeconds(1.5 - 13 / 60.0 - 0.3);
  EXPECT_NEAR(land->getPositionY(), 3400.f - 600.f, 10.f);
  h().stepSeconds(1.6);
  EXPECT_EQ(land->getPositionY(), 2200.f);
  // Each touch floats him again.
  tapAt(right(page));
  EXPECT_TRUE(showsFrame(page->player, "boy_8.png"));
  h().step(9);
  EXPECT_TRUE(showsFrame(page->player, "boy_9.png"));
}

TEST_F(Page12Test, EachPushInTheEndingFollowsItsDrawsAndItsPuffFliesTheOtherWay) {
  // Every push draws from a generator of its own; with one seed for all, a generator of that
  // seed tells the spin and the speed.
  UniformDraw::setSeedSource([] { return 777u; });
  // This generator must be made after the seed source is set, and its draws must keep the order
  // and ranges of the push: spin first, then the sideways and the upward speed. Another order
  // would give other numbers from the same seed.
  UniformDraw draws;
  const int spin = draws(-4, 4);
  const int vx = draws(-500, 500);
  const int vy = draws(-500, 500);
  page_12* page = openPage12();
  reachEnding(page);
  h().stepSeconds(0.5);
  h().clearAudio();
  // Called directly instead of through a tap, so no frame passes before the checks. The velocities
  // are still exactly as set, the puff is at its starting point and its opacity is still 0.
  page->FartGravity();
  engine::PhysicsBody* body = engine::getPhysicsBody(page->player);
  EXPECT_FLOAT_EQ(body->getAngularVelocity(), static_cast<float>(spin));
  EXPECT_EQ(body->getVelocity(), engine::Vec2(vx, vy));
  engine::Sprite* puff = newestPuff(page);
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->getPosition(), page->player->getPosition() + engine::Vec2(-20.f, 80.f));
  EXPECT_EQ(puff->getLocalZOrder(), 4);
  EXPECT_FLOAT_EQ(puff->getScale(), 0.7f);
  EXPECT_EQ(puff->getOpacity(), 0);
  engine::PhysicsBody* puffBody = engine::getPhysicsBody(puff);
  ASSERT_NE(puffBody, nullptr);
  EXPECT_EQ(puffBody->getVelocity(), engine::Vec2(-vx, -vy));
  EXPECT_EQ(puffBody->getTag(), 100);
  EXPECT_EQ(puffBody->getCategoryBitmask(), 2u);
  EXPECT_EQ(puffBody->getContactTestBitmask(), 1u);
  engine::PhysicsShape* shape = puffBody->getFirstShape();
  EXPECT_FLOAT_EQ(shape->getRadius(), 60.f);
  EXPECT_FLOAT_EQ(shape->getDensity(), 0.2f);
  EXPECT_FLOAT_EQ(shape->getRestitution(), 1.f);
  EXPECT_FLOAT_EQ(shape->getFriction(), 0.2f);
  EXPECT_EQ(playedLike("playEffect(snd/page_12/sfx_toilet_fart_"), 1u);
  // It fades in over 0.35 s, shows until 3 s, fades out over 1 s and goes.
  h().stepSeconds(0.4);
  EXPECT_EQ(puff->getOpacity(), 255);
  h().stepSeconds(2.5);
  EXPECT_EQ(puff->getOpacity(), 255);
  h().stepSeconds(0.6);
  // 0.4 + 2.5 + 0.6 = 3.5 s, the middle of the fade from 3 s to 4 s. The puff may not be touched
  // through its pointer after 4 s, so the last check searches the map again. By then the ending's
  // own first puff, half a second older, is gone too.
  EXPECT_NEAR(puff->getOpacity(), 255 * 0.5, 8);
  h().stepSeconds(0.55);
  EXPECT_EQ(newestPuff(page), nullptr);
}

TEST_F(Page12Test, EveryFartSoundIsHeard) {
  page_12* page = openPage12();
  for (int i = 0; i < 9; ++i) {
    // Changing sides at every touch keeps him around the middle, away from the sides where hops
    // are shortened.
    tapAt(i % 2 ? left(page) : right(page));
    h().stepSeconds(0.3);
    keepAudio();
  }
  // Comparing whole sets requires that all three sounds are heard and that no other number turns
  // up.
  EXPECT_EQ(heardNumbers("snd/page_12/sfx_toilet_fart_"), (std::set<int>{1, 2, 3}));
}

TEST_F(Page12Test, AGalleryGetsItsGravityBackWhenThePageCloses) {
  struct Row {
    const char* what;
    bool ending;
  };
  for (const Row& row : {Row{"closed in the ending", true}, Row{"closed while hopping", false}}) {
    SCOPED_TRACE(row.what);
    page_12* page = openPage12(Drawing::Cloud);
    // The world belongs to the gallery and not to the page, so it is still there to be examined
    // once the page has closed.
    engine::PhysicsWorld* world = gallery()->getPhysicsWorld();
    if (row.ending) {
      reachEnding(page);
      EXPECT_EQ(world->getGravity(), engine::Vec2(0.f, 0.f));
    } else {
      tapAt(right(page));
    }
    page->callBackClose(nullptr);
    h().step();
    EXPECT_EQ(page_12::sharedpage_12(), nullptr);
    // The second row never reaches the ending, so there the gravity must simply have stayed at
    // -600, and closing must not disturb it.
    EXPECT_EQ(world->getGravity(), engine::Vec2(0.f, -600.f));
    EXPECT_TRUE(world->getAllBodies().empty());
    leaveScene();
  }
}

TEST_F(Page12Test, EveryWayOfFindingTheDrawing) {
  struct Row {
    Drawing mode;
    size_t puffs;
  };
  // Without a drawing there is no puff, but the sound, the hop and the ending must work just the
  // same.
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
    // Leaving would otherwise free the page and its scene, and both are still examined afterwards.
    // Each retain is paired with a release at the end of the loop.
    page->retain();
    auto* scene = static_cast<engine::PhysicsScene*>(page->getParent());
    scene->retain();
    leaveScene();
    EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(page->getChildren().empty());
    EXPECT_TRUE(scene->getPhysicsWorld()->getAllBodies().empty());
    // Longer than the 4 s from goal to ending and the 4 s life of a floating puff, so a timer or
    // action left behind would have come due while the page is still held.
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
  engine::Sprite* puff = static_cast<engine::Sprite*>(h().findByPicture(drawingFile_));
  ASSERT_NE(puff, nullptr);
  // The pushes are random: hold the boy and the puff still, the puff in the open middle.
  engine::getPhysicsBody(page->player)->setEnabled(false);
  engine::getPhysicsBody(puff)->setEnabled(false);
  const engine::Vec2 middle(page->visibleSize.width / 2.f, 300.f);
  // The puff's position counts in map coordinates: with the map at -3000, screen height 300 is map
  // height 3300.
  puff->setPosition(page->mapLayer->convertToNodeSpace(middle));
  // Outlasts the puff's fade-in of 0.35 s and ends well before its fade-out at 3 s, so it is fully
  // opaque in the picture.
  h().stepSeconds(0.5);
  auto screen = screenshot();
  EXPECT_TRUE(showsColour(*screen, middle, {255, 255, 255}));
}

}  // namespace
