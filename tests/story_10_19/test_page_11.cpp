// Story page 11, swan and eggs, driven through the harness: the swan's three touches, the three
// lizards and their slaps, the checks that lose eggs, the wobbling, cracking and hatching eggs,
// the retry button, the restart after every egg is lost, the three ways of finding the drawing,
// the exact stop of a lizard at several screen widths, leaving mid-game and the layout.

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "LayoutCheck.h"
#include "PageTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_11.h"
#include "story_10_19/page_11_egg.h"
#include "story_10_19/page_11_enemy.h"

namespace {

using layouttest::expectPlaced;
using pagetest::Drawing;

// The tests run on a game clock kept in stepsSinceSwan_, counted in 60ths of a second from the
// third swan touch. The clock is right only while game time passes through until() and
// tapInGame(); a test that calls tapAt() or stepSeconds() directly must not call until() again
// before the next sendSwanAway().
class Page11Test : public pagetest::StoryPageTest {
 protected:
  // The default argument lets plain TEST_F tests build the fixture with no arguments, while the
  // width fixture below passes a frame size up through it.
  explicit Page11Test(engine::testing::HarnessOptions options = {})
      : pagetest::StoryPageTest(options) {}

  page_11* openPage11(Drawing mode = Drawing::Story) {
    page_11* page = open<page_11>(11, mode);
    // EXPECT is used because a failing ASSERT does a plain return, which does not compile in a
    // function that returns a pointer.
    EXPECT_NE(page, nullptr);
    return page;
  }
  engine::Vec2 swan(const page_11* p) const {
    return {p->visibleSize.width / 2.f + 80.f, p->visibleSize.height / 2.f + 140.f};
  }
  // The three swan touches; the game's clock starts with the last one, which landed one frame
  // before its tap's end.
  void sendSwanAway(page_11* page) {
    // The touches follow one another without a wait: the second and third are accepted while the
    // head is still turning, so the swan goes from state 1 to 4 in six frames.
    for (int i = 0; i < 3; ++i) tapAt(swan(page));
    // Setting the counter here, not adding to it, lets a second game on the same page start again
    // at time 0.
    stepsSinceSwan_ = 1;
  }
  // Gives null when no lizard is on the page, which tests use to see that one has gone. Callers
  // that read its position must pick a time when one is there. The pointer is looked up anew each
  // time because every lizard is a new node.
  page_11_enemy* lizard() const { return h_().findFirst<page_11_enemy>(); }
  // Lets the const helpers reach the harness: the cast drops const from the fixture only for the
  // call, and the result is const again.
  const engine::testing::Harness& h_() const { return const_cast<Page11Test*>(this)->h(); }
  engine::Vec2 eggAt(const page_11* page, int index) const {
    return page->eggs[index]->getPosition();
  }
  // Steps until the game time (seconds after the third swan touch) is `t`.
  void until(double t) {
    // Steps are counted from the whole game time and not from the last call, so rounding never
    // adds up. Right after sendSwanAway(), until(4.5) makes 270 - 1 = 269 steps; after a tap there
    // the counter is 272 and until(4.77) makes 286.2 - 272, rounded to 14. A time already past
    // makes no step.
    const double frames = t * 60.0 - static_cast<double>(stepsSinceSwan_);
    for (int i = 0; i < static_cast<int>(frames + 0.5); ++i) {
      h().step();
      ++stepsSinceSwan_;
    }
  }
  // Sends the swan away and slaps the first lizard, so that the right egg is kept and the other
  // two are lost; steps until the kept egg wobbles.
  void playToTheWobble(page_11* page) {
    // The second lizard then takes the left egg at 11 s. Because an egg is lost, the third goes
    // for the middle one and takes it at 16 s, which leaves eggs[0].
    sendSwanAway(page);
    until(4.5);
    tapInGame(lizard()->getPosition());
    until(17.2);
  }
  void tapInGame(const engine::Vec2& p) {
    tapAt(p);
    // A tap lasts two frames, one with the finger down and one after it is lifted. Without this
    // the next until() would run two frames late.
    stepsSinceSwan_ += 2;
  }
  // Sends the swan away and slaps every lizard at its egg: all three eggs wobble from 17 s.
  void playToAllEggsWobbling(page_11* page) {
    sendSwanAway(page);
    // Lizards appear at 3, 8 and 13 s and reach their egg a second later, so each slap comes half
    // a second after arrival and 1.5 s before the check. With no egg lost the third lizard goes
    // for the right egg again, hence the position is read from the lizard itself.
    for (double at : {4.5, 9.5, 14.5}) {
      until(at);
      tapInGame(lizard()->getPosition());
    }
    until(17.05);
  }
  // Where the lizard of each side stops at its egg, walks in from and is slapped off to.
  engine::Vec2 stopOf(const page_11* p, int side) const {
    // The index is the lizard's side, which matches the egg's index: 0 right, 1 left, 2 middle.
    // The right stop is measured from the screen's edge, the other two from its middle, so their
    // distance changes with the width.
    const float W = p->visibleSize.width, H = p->visibleSize.height;
    const engine::Vec2 stops[3] = {{W - 200.f, H / 2.f}, {W / 2.f - 400.f, H / 2.f},
                                   {W / 2.f + 310.f, H / 2.f}};
    return stops[side];
  }
  engine::Vec2 startOf(const page_11* p, int side) const {
    const float W = p->visibleSize.width, H = p->visibleSize.height;
    // Each start lies 200 above its stop, so every walk slopes down. For side 0 the way is (-700,
    // -200), whatever the width.
    const engine::Vec2 starts[3] = {{W + 500.f, H / 2.f + 200.f},
                                    {W / 2.f - 1100.f, H / 2.f + 200.f},
                                    {W / 2.f + 900.f, H / 2.f + 200.f}};
    return starts[side];
  }
  engine::Vec2 slappedTo(const page_11* p, int side) const {
    // Sides 0 and 1 fly back to where they walked in from. Side 2 flies on to W/2 + 1000, which is
    // 100 beyond its start.
    if (side != 2) return startOf(p, side);
    return {p->visibleSize.width / 2.f + 1000.f, p->visibleSize.height / 2.f + 200.f};
  }
  // How far along the straight way from `from` to `to` the lizard is (0 to 1); fails when it
  // is off that line.
  float shareOfWay(const engine::Vec2& from, const engine::Vec2& to) {
    const engine::Vec2 at = lizard()->getPosition();
    const engine::Vec2 way = to - from;
    // The lizard's offset is projected onto the way: at (-70, -20) from the start of a (-700,
    // -200) way the share is 53000 / 530000 = 0.1. The share is not clamped, so a lizard short of
    // `from` or past `to` gives a value below 0 or above 1.
    const float share = (at - from).dot(way) / way.dot(way);
    // The point at that share is compared with the real position; the distance left over is how
    // far the lizard is off the line.
    EXPECT_NEAR((from + way * share - at).length(), 0.f, 0.5f);
    return share;
  }
  // Frames stepped since the third swan touch took effect.
  int stepsSinceSwan_ = 0;
};

TEST_F(Page11Test, PicturesStandWhereTheyShowAndOverlapInOrder) {
  page_11* page = openPage11();
  EXPECT_FALSE(page->isRemoved);
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  expectPlaced({
      {"background", page->background, nullptr, {W / 2.f, H / 2.f}, 0, {}, true},
      {"nest",
       h().findByPicture("img/page/page_11/nest.png"),
       nullptr,
       {W / 2.f, H / 2.f - 200.f},
       1,
       {},
       true},
      {"left egg", page->eggs[1], nullptr, {W / 2.f - 240.f, H / 2.f - 70.f}, 5, {}, true},
      {"middle egg", page->eggs[2], nullptr, {W / 2.f, H / 2.f - 90.f}, 5, {}, true},
      {"right egg", page->eggs[0], nullptr, {W / 2.f + 240.f, H / 2.f - 70.f}, 5, {}, true},
      {"swan", page->swanBody, nullptr, {W / 2.f + 80.f, H / 2.f + 140.f}, 10, {}, true},
      {"turned-away head",
       page->swanFace3,
       nullptr,
       {W / 2.f - 100.f, H / 2.f + 500.f},
       10,
       {},
       true},
      {"second face", page->swanFace4, nullptr, {W / 2.f - 250.f, H / 2.f + 140.f}, 10, {}, false},
      {"retry button's menu",
       page->retryItem->getParent(),
       nullptr,
       {W - 60.f, 190.f},
       12,
       {},
       true},
  });
  // The array follows the order in which lizards come, right, left, middle, while the pictures are
  // numbered from left to right. So index 0 shows egg_3, index 1 egg_1 and index 2 egg_2.
  EXPECT_EQ(h().findByPicture("img/page/page_11/egg_1.png"), page->eggs[1]);
  EXPECT_EQ(h().findByPicture("img/page/page_11/egg_2.png"), page->eggs[2]);
  EXPECT_EQ(h().findByPicture("img/page/page_11/egg_3.png"), page->eggs[0]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page->eggs[i]->eggIndex, i);
  EXPECT_EQ(page->swanFace3->getAnchorPoint(), engine::Vec2(0.7f, 0.8f));
  // Turned away means 100 degrees; the first swan touch brings this to 0.
  EXPECT_FLOAT_EQ(page->swanFace3->getRotation(), 100.f);
  // The row above places the menu that holds the button. The button itself is hidden on its own,
  // so the menu stays visible.
  EXPECT_FALSE(page->retryItem->isVisible());
  removeLayerHolding(page);
}

TEST_F(Page11Test, OneGameFromTheSwanToTheRetry) {
  page_11* page = openPage11();
  EXPECT_EQ(page->swanState, 1);
  EXPECT_EQ(page->eggCnt, 3);
  EXPECT_FALSE(page->retryItem->isVisible());
  // Where the middle egg lies over the swan's box: the egg must not take the touch.
  const engine::Rect middleEgg = page->eggs[2]->getBoundingBox();
  // The middle of the egg's width, 20 below its top edge.
  const engine::Vec2 overlap(middleEgg.getMidX(), middleEgg.getMaxY() - 20.f);
  // Without this the first touch could land on the egg alone, and the step below would prove
  // nothing about which of the two answers.
  ASSERT_TRUE(page->swanBody->getBoundingBox().containsPoint(overlap));
  auto showsFace = [&](int n) {
    return showsFrame(page->swanFace4, "swan face_" + std::to_string(n) + ".png");
  };
  // These times run from the start of this timeline. The game clock starts only with the third
  // touch, made after it.
  const std::vector<Moment> swanSteps = {
      {0.0, "first swan touch turns the head, also through an egg",
       [&] {
         tapAt(overlap);
       },
       [&] {
         EXPECT_EQ(page->swanState, 2);
         EXPECT_EQ(page->swanFace3->getNumberOfRunningActions(), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/swan_"), 1u);
       }},
      {0.25, "half way through the turn", nullptr,
       [&] { EXPECT_NEAR(page->swanFace3->getRotation(), 50.f, 8.f); }},
      {0.55, "the head has turned to 0 in 0.5 s", nullptr,
       [&] { EXPECT_FLOAT_EQ(page->swanFace3->getRotation(), 0.f); }},
      {0.6, "second touch shows the other face", [&] { tapAt(swan(page)); },
       [&] {
         EXPECT_EQ(page->swanState, 3);
         EXPECT_FALSE(page->swanFace3->isVisible());
         // The head is turned back to 100 degrees as soon as it is hidden, the same angle it has
         // when the page opens.
         EXPECT_FLOAT_EQ(page->swanFace3->getRotation(), 100.f);
         EXPECT_TRUE(page->swanFace4->isVisible());
       }},
      {0.7, "it pulls faces: 5", nullptr, [&] { EXPECT_TRUE(showsFace(5)); }},
      {0.85, "6", nullptr, [&] { EXPECT_TRUE(showsFace(6)); }},
      {1.0, "5 again", nullptr, [&] { EXPECT_TRUE(showsFace(5)); }},
      {1.15, "6 again", nullptr, [&] { EXPECT_TRUE(showsFace(6)); }},
      {1.3, "and after twice its own face", nullptr,
       [&] {
         EXPECT_FALSE(showsFace(5));
         EXPECT_FALSE(showsFace(6));
       }},
      {1.35, "a touch beside the swan does nothing",
       [&] {
         tapAt({60.f, 100.f});
       },
       [&] { EXPECT_EQ(page->swanState, 3); }},
  };
  runTimeline(swanSteps);
  tapAt(swan(page));
  ASSERT_EQ(page->swanState, 4);
  // Sounds and log lines are counted from here on. The swan sound of the first touch would
  // otherwise be added to the one expected when the swan fades.
  h().clearAudio();
  h().clearLog();
  const float W = page->visibleSize.width;
  stepsSinceSwan_ = 1;  // the touch landed one frame before the tap's end
  struct Row {
    double t;
    const char* what;
    std::function<void()> act;
    std::function<void()> check;
  };
  // Rows must stand in rising time, because until() cannot go back. The sound counts run on from
  // row to row, up to the clearing at 18 s, so an unchanged count shows that a touch made no
  // second sound.
  const Row rows[] = {
      {0.4, "the third touch pulls the faces twice more", nullptr,
       [&] { EXPECT_TRUE(showsFace(5)); }},
      {0.5, "a touch on the leaving swan does nothing", [&] { tapInGame(swan(page)); },
       [&] {
         EXPECT_EQ(page->swanState, 4);
         // The faces change every 0.15 s: 5, 6, 5, 6. At 0.53 s the second 6 is showing; had the
         // touch started them again, this would be a 5.
         EXPECT_TRUE(showsFace(6));
       }},
      {0.65, "then its own face again", nullptr,
       [&] {
         EXPECT_FALSE(showsFace(5));
         EXPECT_FALSE(showsFace(6));
       }},
      {1.6, "the swan fades, face and all, with a swan sound", nullptr,
       [&] {
         EXPECT_LT(page->swanBody->getOpacity(), 255);
         EXPECT_GT(page->swanBody->getOpacity(), 0);
         // The face is a sprite of its own, so it has to fade in step with the body.
         EXPECT_EQ(page->swanFace4->getOpacity(), page->swanBody->getOpacity());
         EXPECT_EQ(playedLike("playEffect(snd/page_11/swan_"), 1u);
       }},
      {3.1, "the first lizard comes for the right egg", nullptr,
       [&] {
         // ASSERT leaves only this lambda, which is enough to keep the lines below from reading a
         // null lizard; the remaining rows still run.
         ASSERT_NE(lizard(), nullptr);
         EXPECT_EQ(page->enemyIdx, 0);
         EXPECT_EQ(page->swanBody->getOpacity(), 0);
         EXPECT_EQ(page->swanFace4->getOpacity(), 0);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/rabbit_"), 1u);
         // The walk takes 1 s and began at 3 s, so at 3.1 s a tenth of the way is done. The
         // tolerance of 0.04 allows for about two frames.
         EXPECT_NEAR(shareOfWay(startOf(page, 0), stopOf(page, 0)), 0.1f, 0.04f);
         EXPECT_FLOAT_EQ(lizard()->getScaleX(), 4.f);
         EXPECT_FLOAT_EQ(lizard()->getScaleY(), 4.f);
         EXPECT_EQ(lizard()->getLocalZOrder(), 15);
       }},
      {3.5, "a touch while it walks in is not a slap", [&] { tapInGame(lizard()->getPosition()); },
       [&] { EXPECT_EQ(lizard()->isHit, 0); }},
      {4.4, "it stands at the right egg", nullptr,
       [&] { EXPECT_EQ(lizard()->getPosition(), stopOf(page, 0)); }},
      {4.5, "at the egg it is slapped", [&] { tapInGame(lizard()->getPosition()); },
       [&] {
         EXPECT_EQ(lizard()->isHit, 1);
         EXPECT_TRUE(page->isDefended);
         EXPECT_TRUE(lizard()->slappedSprite->isVisible());
         // The lizard's own picture goes transparent and the slapped sprite shows in its place.
         // The node stays visible, since hiding it would also hide a child sprite.
         EXPECT_EQ(lizard()->getOpacity(), 0);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/slap_"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/rizard_"), 1u);
       }},
      {4.6, "a second touch on a slapped lizard does nothing",
       [&] {
         // The lizard has already left its stop, so this is a fixed point near it. One slap sound
         // in all shows the touch was ignored.
         tapInGame({W - 200.f, 400.f});
       },
       [&] { EXPECT_EQ(playedLike("playEffect(snd/page_11/slap_"), 1u); }},
      {4.77, "it flies back where it came from in 0.5 s", nullptr,
       [&] { EXPECT_NEAR(shareOfWay(stopOf(page, 0), slappedTo(page, 0)), 0.5f, 0.06f); }},
      {5.2, "the slapped lizard has gone", nullptr, [&] { EXPECT_EQ(lizard(), nullptr); }},
      {6.1, "the check finds the egg defended", nullptr,
       [&] {
         // The message for a lost egg starts with the same word, so it is the egg count and the
         // egg's visibility on the next lines that show the defence held.
         EXPECT_TRUE(h().logContains("Defence"));
         EXPECT_EQ(page->eggCnt, 3);
         EXPECT_TRUE(page->eggs[0]->isVisible());
       }},
      {8.1, "the second lizard comes for the left egg", nullptr,
       [&] {
         ASSERT_NE(lizard(), nullptr);
         EXPECT_EQ(page->enemyIdx, 1);
         // The negative x scale mirrors the picture, as this lizard walks in from the left.
         EXPECT_EQ(lizard()->getScaleX(), -4.f);
         EXPECT_NEAR(shareOfWay(startOf(page, 1), stopOf(page, 1)), 0.1f, 0.04f);
       }},
      {9.5, "it stands at the left egg", nullptr,
       [&] { EXPECT_EQ(lizard()->getPosition(), stopOf(page, 1)); }},
      {10.07, "after 1 s standing it chews: its first frame", nullptr,
       [&] { EXPECT_TRUE(showsFrame(lizard(), "lizard_2.png")); }},
      {10.22, "its second 0.15 s later", nullptr,
       [&] { EXPECT_TRUE(showsFrame(lizard(), "lizard_3.png")); }},
      {10.85, "not yet chewed through", nullptr,
       [&] {
         // The count covers the first lizard as well: 0 here shows that the slap at 4.5 s also
         // cancelled its chewing sound.
         EXPECT_EQ(playedLike("playEffect(snd/voice/eat_1_"), 0u);
         EXPECT_EQ(page->eggCnt, 3);
         EXPECT_TRUE(page->eggs[1]->isVisible());
       }},
      {11.0, "it chews (the slapped one never did)", nullptr,
       [&] { EXPECT_EQ(playedLike("playEffect(snd/voice/eat_1_"), 1u); }},
      {11.15, "unslapped, it takes the left egg", nullptr,
       [&] {
         EXPECT_EQ(page->eggCnt, 2);
         EXPECT_FALSE(page->eggs[1]->isVisible());
         EXPECT_TRUE(h().logContains("Defence fail eggCnt[2] [1]"));
       }},
      {11.65, "it still stands at the egg", nullptr,
       [&] { EXPECT_EQ(lizard()->getPosition(), stopOf(page, 1)); }},
      {12.2, "half way back where it came from", nullptr,
       [&] { EXPECT_NEAR(shareOfWay(stopOf(page, 1), startOf(page, 1)), 0.5f, 0.04f); }},
      {12.65, "it walks out for 1 s", nullptr, [&] { EXPECT_NE(lizard(), nullptr); }},
      {12.75, "and is gone", nullptr, [&] { EXPECT_EQ(lizard(), nullptr); }},
      {13.1, "with an egg lost the third lizard goes for the middle egg", nullptr,
       [&] {
         // The third lizard's target depends on the eggs: index 2 because the left egg is gone.
         // When no egg is lost it gets index 0, which the next test covers.
         EXPECT_EQ(page->enemyIdx, 2);
         EXPECT_EQ(page->enemyCnt, 2);
         EXPECT_NEAR(shareOfWay(startOf(page, 2), stopOf(page, 2)), 0.1f, 0.04f);
         EXPECT_FLOAT_EQ(lizard()->getScaleX(), 4.f);
       }},
      {14.5, "it stands at the middle egg", nullptr,
       [&] { EXPECT_EQ(lizard()->getPosition(), stopOf(page, 2)); }},
      {16.1, "and takes it", nullptr,
       [&] {
         EXPECT_EQ(page->eggCnt, 1);
         EXPECT_FALSE(page->eggs[2]->isVisible());
       }},
      {16.5, "an egg does nothing before it wobbles", [&] { tapInGame(eggAt(page, 0)); },
       [&] { EXPECT_EQ(page->eggs[0]->eggStatus, page_11_egg::kWaiting); }},
      {17.1, "the egg left wobbles, the lost ones do not", nullptr,
       [&] {
         // Lost eggs are only hidden and stay in the array, so they must be kept out of the
         // wobble. They remain kWaiting.
         EXPECT_EQ(page->eggs[0]->eggStatus, page_11_egg::kWobbling);
         EXPECT_EQ(page->eggs[1]->eggStatus, page_11_egg::kWaiting);
         EXPECT_EQ(page->eggs[2]->eggStatus, page_11_egg::kWaiting);
       }},
      {18.0, "a touch cracks it", [&] {
         // From here the crack and the opening are counted together: one break sound after this
         // touch, two after the next.
         h().clearAudio();
         tapInGame(eggAt(page, 0));
       },
       [&] {
         EXPECT_EQ(playedLike("playEffect(snd/page_11/break_"), 1u);
         page_11_egg* egg = page->eggs[0];
         EXPECT_EQ(egg->eggStatus, page_11_egg::kCracked);
         // The egg's own picture is made transparent and not hidden, because the broken shell and
         // later the drawing are its children and must still show.
         EXPECT_EQ(egg->getOpacity(), 0);
         EXPECT_TRUE(egg->brokenSprite->isVisible());
         // The crack can come in the middle of a rock, so the wobble must be stopped and the tilt
         // set back to 0.
         EXPECT_FLOAT_EQ(egg->getRotation(), 0.f);
         EXPECT_EQ(egg->getNumberOfRunningActions(), 0u);
       }},
      {18.5, "the next opens it and the drawing hatches", [&] { tapInGame(eggAt(page, 0)); },
       [&] {
         page_11_egg* egg = page->eggs[0];
         EXPECT_EQ(egg->eggStatus, page_11_egg::kOpen);
         EXPECT_FALSE(egg->brokenSprite->isVisible());
         ASSERT_NE(egg->drawingSprite, nullptr);
         EXPECT_EQ(drawingCopies(), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/break_"), 2u);
         // In the egg's own units (150 x 190): the bottom half 100 below the centre, the
         // drawing 20 below it, behind the halves; the top half flies up from 130 above it.
         EXPECT_EQ(egg->bottomShell->getPosition(), engine::Vec2(75.f, -5.f));
         EXPECT_EQ(egg->bottomShell->getLocalZOrder(), 2);
         // Only x is compared, because the drawing has already begun its hatching hop and its y is
         // changing.
         EXPECT_FLOAT_EQ(egg->drawingSprite->getPositionX(), 75.f);
         EXPECT_EQ(egg->drawingSprite->getLocalZOrder(), 1);
         engine::Node* top = h().findByPicture("img/page/page_11/egg_3_broken2.png");
         ASSERT_NE(top, nullptr);
         EXPECT_EQ(top->getParent(), egg);
         EXPECT_FLOAT_EQ(top->getPositionX(), 75.f);
         // The egg's centre is at y = 95, so the top half starts at 95 + 130 = 225. It rises 900
         // in 0.35 s, which is 85.7 in two frames and gives 310.7. One frame is worth about 43, so
         // the tolerance of 10 tells one frame from the next.
         EXPECT_NEAR(top->getPositionY(), 225.f + 900.f * (2.f / 60.f) / 0.35f, 10.f);
       }},
      {18.55, "a touch while it hops is not counted", [&] { tapInGame(eggAt(page, 0)); },
       [&] { EXPECT_EQ(page->eggs[0]->hatchTaps, 0); }},
      {18.68, "the top half is half way up its 900", nullptr,
       [&] {
         engine::Node* top = h().findByPicture("img/page/page_11/egg_3_broken2.png");
         ASSERT_NE(top, nullptr);
         // 0.18 s after the opening touch, 0.18 / 0.35 = 0.51 of the flight is done.
         EXPECT_NEAR((top->getPositionY() - 225.f) / 900.f, 0.5f, 0.1f);
       }},
      {18.9, "it has flown off; the drawing has hopped back", nullptr,
       [&] {
         EXPECT_EQ(h().findByPicture("img/page/page_11/egg_3_broken2.png"), nullptr);
         // At rest the drawing is 20 below the egg's centre: 95 - 20 = 75. The hatching hop, 0.15
         // s up and 0.15 s down, ended at about 18.8 s.
         EXPECT_EQ(page->eggs[0]->drawingSprite->getPosition(), engine::Vec2(75.f, 75.f));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    until(row.t);
    if (row.act) row.act();
    row.check();
  }
  // From here on stepSeconds() and tapAt() are used, which do not move the game clock, so until()
  // is no longer called.
  page_11_egg* egg = page->eggs[0];
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    h().stepSeconds(0.7);  // the hop of the right egg's drawing takes 0.6 s
    // Checked before each tap, so it also shows that four counted taps are not enough; the button
    // appears with the fifth.
    EXPECT_FALSE(page->retryItem->isVisible());
    tapAt(eggAt(page, 0));
    EXPECT_EQ(egg->hatchTaps, i);
  }
  EXPECT_TRUE(page->retryItem->isVisible());
  // Five and not six: the touch made during the hatching hop was neither counted nor heard.
  EXPECT_EQ(playedLike("playEffect(snd/page_11/chip_1.mp3"), 5u);
  h().stepSeconds(0.7);
  tapAt({W - 60.f, 190.f});
  EXPECT_EQ(page->swanState, 1);
  EXPECT_EQ(page->eggCnt, 3);
  EXPECT_FALSE(page->retryItem->isVisible());
  // One egg had been opened and two were hidden, so this shows that the restart brings all three
  // back to their first state.
  for (page_11_egg* e : page->eggs) {
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->eggStatus, page_11_egg::kWaiting);
  }
  EXPECT_EQ(h().findAll<page_11_egg>().size(), 3u);
  // The old eggs were destroyed and replaced by new ones, not reused. `egg` from above is
  // therefore dangling after the retry; eggs must be read from the page again.
  EXPECT_TRUE(h().logContains("page_11_egg::~page_11_egg(void)"));
}

TEST_F(Page11Test, TheThirdLizardGoesForTheRightEggWhenNoneIsLost) {
  page_11* page = openPage11();
  sendSwanAway(page);
  for (double at : {4.5, 9.5}) {
    until(at);
    tapInGame(lizard()->getPosition());
    ASSERT_EQ(lizard()->isHit, 1) << at;
  }
  until(13.1);
  // Both slapped lizards left their eggs intact, so the third comes back to the right egg. It is
  // not slapped here and takes that egg at 16 s.
  EXPECT_EQ(page->enemyIdx, 0);
  until(17.1);
  EXPECT_EQ(page->eggCnt, 2);
  EXPECT_FALSE(page->eggs[0]->isVisible());
  EXPECT_EQ(page->eggs[1]->eggStatus, page_11_egg::kWobbling);
  EXPECT_EQ(page->eggs[2]->eggStatus, page_11_egg::kWobbling);
  EXPECT_EQ(page->eggs[0]->eggStatus, page_11_egg::kWaiting);
}

TEST_F(Page11Test, ASlapAfterTheCheckComesTooLateForTheEgg) {
  page_11* page = openPage11();
  sendSwanAway(page);
  until(6.3);  // the check ran at 6 s; the lizard stands at the egg until 6.7 s
  EXPECT_FALSE(page->eggs[0]->isVisible());
  tapInGame(lizard()->getPosition());
  // The lizard still accepts the slap while it stands there, but the check has already been made,
  // so the count stays at 2.
  EXPECT_EQ(lizard()->isHit, 1);
  EXPECT_EQ(page->eggCnt, 2);
  // A slapped lizard is gone 0.5 s later, here by about 6.85 s. One that was not slapped would be
  // walking out until 7.7 s, so its absence at 6.9 s shows that the slap worked.
  until(6.9);
  EXPECT_EQ(lizard(), nullptr);
}

TEST_F(Page11Test, SlapsJustBeforeAndJustAfterTheCheck) {
  // The first lizard is made at 3 s, stands at the egg from 4 s, chews aloud at 5.9 s, is
  // checked at 6 s and walks off at 6.7 s.
  struct Row {
    double at;
    bool slapped;
    bool eggKept;
    size_t chews;  // eat sounds heard by 7 s
  };
  // The rows lie on both sides of each limit: 3.95 and 4.05 s around the arrival, 5.85 and 6.05 s
  // around the check, and 6.75 s just after the lizard sets off. A tap at 3.95 s covers frames 237
  // to 239, so it ends before the arrival at frame 240.
  for (const Row& row : {Row{3.95, false, false, 1}, Row{4.05, true, true, 0},
                         Row{5.85, true, true, 0}, Row{6.05, true, false, 1},
                         Row{6.75, false, false, 1}}) {
    SCOPED_TRACE(row.at);
    page_11* page = openPage11();
    sendSwanAway(page);
    h().clearAudio();
    until(row.at);
    ASSERT_NE(lizard(), nullptr);
    tapInGame(lizard()->getPosition());
    // Read straight after the tap, while a slapped lizard is still in its 0.5 s flight and can be
    // asked. The null test comes first so that a missing lizard counts as not slapped.
    EXPECT_EQ(lizard() && lizard()->isHit == 1, row.slapped);
    // By 7 s both the chewing sound at 5.9 s and the check at 6 s are over, so the egg and the
    // sound count are final.
    until(7.0);
    EXPECT_EQ(page->eggs[0]->isVisible(), row.eggKept);
    EXPECT_EQ(playedLike("playEffect(snd/voice/eat_1_"), row.chews);
    leaveScene();
  }
}

TEST_F(Page11Test, ALizardAnswersWithinFourTimesItsBox) {
  // The lizard's 60 x 40 picture shown at scale 4 answers within 4 x (60 x 40) of its centre
  // on screen: 480 to each side and 320 up or down.
  struct Row {
    engine::Vec2 offset;
    bool slapped;
  };
  // Each pair is 10 inside and 10 outside the limit. On screen the picture is 240 x 160, so four
  // times that is 960 x 640, half of it to each side of the centre. The sideways offsets go left
  // because the lizard stands only 200 from the right edge.
  for (const Row& row : {Row{{-470.f, 0.f}, true}, Row{{-490.f, 0.f}, false},
                         Row{{0.f, 310.f}, true}, Row{{0.f, 330.f}, false}}) {
    SCOPED_TRACE(::testing::Message() << row.offset.x << ", " << row.offset.y);
    page_11* page = openPage11();
    sendSwanAway(page);
    until(4.5);
    tapInGame(lizard()->getPosition() + row.offset);
    EXPECT_EQ(lizard()->isHit, row.slapped ? 1 : 0);
    // The page learns of the defence only through an accepted slap, so a near miss must leave this
    // false.
    EXPECT_EQ(page->isDefended, row.slapped);
    leaveScene();
  }
}

TEST_F(Page11Test, SlappedLizardsFlyOffTheirOwnWay) {
  // The first lizard takes its egg, so the third comes for the middle one; the second and the
  // third are slapped.
  page_11* page = openPage11();
  sendSwanAway(page);
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    const double at = side == 1 ? 9.5 : 14.5;
    until(at);
    // The slap at 9.5 s keeps the left egg, but the right one is already lost, and that is enough
    // to send the third lizard to the middle.
    ASSERT_EQ(lizard()->side, side);
    tapInGame(lizard()->getPosition());
    ASSERT_EQ(lizard()->isHit, 1);
    until(at + 0.27);
    // For side 2 this also tells the slapped way from the way it came. Half way to its target it
    // is (345, 100) from the stop; on the line back to its start it would be at a height of 117
    // for that x, far beyond the 0.5 that shareOfWay() allows.
    EXPECT_NEAR(shareOfWay(stopOf(page, side), slappedTo(page, side)), 0.5f, 0.06f);
    until(at + 0.55);
    EXPECT_EQ(lizard(), nullptr);
  }
  until(17.1);
  EXPECT_EQ(page->eggCnt, 2);
}

TEST_F(Page11Test, TwoFingersOnALizardSlapItOnce) {
  page_11* page = openPage11();
  sendSwanAway(page);
  until(4.5);
  h().clearAudio();
  const engine::Vec2 at = lizard()->getPosition();
  // Both fingers go down in the same event, 5 apart, well inside the lizard's box. Each of them
  // could slap on its own, so the first must turn the second away.
  h().touchesBegin({{0, at}, {1, at + engine::Vec2(5.f, 0.f)}});
  h().step();
  h().touchesEnd({{0, at}, {1, at + engine::Vec2(5.f, 0.f)}});
  h().step();
  EXPECT_EQ(lizard()->isHit, 1);
  EXPECT_EQ(playedLike("playEffect(snd/page_11/slap_"), 1u);
  EXPECT_EQ(playedLike("playEffect(snd/page_11/rizard_"), 1u);
  EXPECT_TRUE(page->isDefended);
}

TEST_F(Page11Test, WobblingEggsRockAndSoundInTheirOwnRhythm) {
  page_11* page = openPage11();
  playToAllEggsWobbling(page);
  for (page_11_egg* egg : page->eggs) ASSERT_EQ(egg->eggStatus, page_11_egg::kWobbling);
  // Egg i sounds "egg_<i + 1>" after its first wait d1, then every d1 + 0.6 + d2 seconds; d1
  // and d2 are whole seconds from 1 to 3, drawn once per egg. It rocks -5, +5, -5, +5 degrees.
  std::map<int, std::vector<double>> sounds;
  float lowest[3] = {0.f, 0.f, 0.f};
  float highest[3] = {0.f, 0.f, 0.f};
  h().clearAudio();
  const int frames = 16 * 60;
  for (int f = 1; f <= frames; ++f) {
    h().step();
    for (const std::string& c : audio()) {
      // The prefix is 27 characters long, so c_str() + 27 points at the sound's number. Sound
      // egg_3 belongs to egg index 2, hence the - 1.
      if (c.rfind("playEffect(snd/page_11/egg_", 0) == 0) {
        sounds[std::atoi(c.c_str() + 27) - 1].push_back(f / 60.0);
      }
    }
    // Cleared after each frame, so that a sound is noted once, with the time of the frame in which
    // it was played.
    h().clearAudio();
    for (int i = 0; i < 3; ++i) {
      lowest[i] = std::min(lowest[i], page->eggs[i]->getRotation());
      highest[i] = std::max(highest[i], page->eggs[i]->getRotation());
    }
  }
  // Within three frames of a whole second, to allow for waits that end on a frame.
  auto whole = [](double t) { return std::abs(t - std::round(t)) < 0.05; };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<double>& at = sounds[i];
    ASSERT_GE(at.size(), 3u);
    const double d1 = at[0] + 0.05;  // the wobble began at 16.95 + one frame of the vibe call
    EXPECT_TRUE(whole(d1)) << d1;
    EXPECT_GE(std::round(d1), 1.0);
    EXPECT_LE(std::round(d1), 3.0);
    for (size_t k = 1; k < at.size(); ++k) {
      // The gap between two sounds is d1 + 0.6 + d2, so taking off the rocking time and the first
      // wait leaves d2. With d1 = 2 and d2 = 1 the sounds come 3.6 s apart.
      const double d2 = at[k] - at[k - 1] - 0.6 - std::round(d1);
      EXPECT_TRUE(whole(d2)) << d2;
      EXPECT_GE(std::round(d2), 1.0);
      EXPECT_LE(std::round(d2), 3.0);
    }
    // The turns of 5 degrees are added to one another: the egg goes from 0 to -5 and back, twice,
    // and never leans past upright. The rotation is read once a frame, so the lowest value seen
    // can fall a little short of -5.
    EXPECT_NEAR(lowest[i], -5.f, 0.6f);
    EXPECT_NEAR(highest[i], 0.f, 0.01f);
  }
}

TEST_F(Page11Test, EachEggHatchesFromItsOwnShellAndItsDrawingHopsItsOwnWay) {
  page_11* page = openPage11();
  playToAllEggsWobbling(page);
  // Listed by egg index, so the right egg with picture 3 comes first.
  const char* shells[3][2] = {
      {"img/page/page_11/egg_3_broken2.png", "img/page/page_11/egg_3_broken3.png"},
      {"img/page/page_11/egg_1_broken2.png", "img/page/page_11/egg_1_broken3.png"},
      {"img/page/page_11/egg_2_broken2.png", "img/page/page_11/egg_2_broken3.png"}};
  // Saves the three slap sounds for heardNumbers() at the end. It has to come before the
  // clearAudio() calls in the hop loop, which throw sounds away.
  keepAudio();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The first tap cracks the egg and the second opens it; no wait is needed between them.
    tapAt(eggAt(page, i));
    tapAt(eggAt(page, i));
    keepAudio();
    page_11_egg* egg = page->eggs[i];
    ASSERT_EQ(egg->eggStatus, page_11_egg::kOpen);
    ASSERT_NE(h().findByPicture(shells[i][0]), nullptr);
    EXPECT_EQ(h().findByPicture(shells[i][0])->getParent(), egg);
    EXPECT_EQ(h().findByPicture(shells[i][1]), egg->bottomShell);
    // The drawing hatches with a hop of 50 up and down, 0.15 s each.
    const Peak hatch = peakOver([&] { return egg->drawingSprite->getPositionY() - 75.f; }, 0.4);
    EXPECT_NEAR(hatch.value, 50.f, 1.f);
    EXPECT_NEAR(hatch.at, 0.15, 0.04);
    EXPECT_EQ(egg->drawingSprite->getNumberOfRunningActions(), 0u);
  }
  struct Hop {
    int egg;
    float height;  // the highest point of the hop
    double peakAt;
    double seconds;  // how long the hop lasts
    float firstPeak;  // the height 0.15 s in
  };
  // Egg 0 hops twice, to 50 and then 60, with 0.15 s for each way up or down. The others hop once
  // at an even speed: egg 1 reaches 130 in 1 s, so 19.5 after 0.15 s, and egg 2 reaches 80 in 0.5
  // s, so 24.
  for (const Hop& hop : {Hop{0, 60.f, 0.45, 0.6, 50.f}, Hop{1, 130.f, 1.0, 2.0, 130.f * 0.15f},
                         Hop{2, 80.f, 0.5, 1.0, 80.f * 0.3f}}) {
    SCOPED_TRACE(hop.egg);
    page_11_egg* egg = page->eggs[hop.egg];
    h().clearAudio();
    tapAt(eggAt(page, hop.egg));
    EXPECT_EQ(egg->hatchTaps, 1);
    // The whole list is compared, so the tap must make this one sound and no other.
    EXPECT_EQ(audio(), std::vector<std::string>{oneShot("snd/page_11/chip_" +
                                                        std::to_string(hop.egg + 1) + ".mp3")});
    // The tap has used two frames of the hop already; taking them off puts this reading 0.15 s
    // into it.
    h().stepSeconds(0.15 - 2 / 60.0);
    EXPECT_NEAR(egg->drawingSprite->getPositionY() - 75.f, hop.firstPeak, 3.f);
    const Peak peak =
        peakOver([&] { return egg->drawingSprite->getPositionY() - 75.f; }, hop.seconds - 0.2);
    EXPECT_NEAR(peak.value, hop.height, 1.5f);
    // peakOver() started 0.15 s into the hop, so that time is added back.
    EXPECT_NEAR(peak.at + 0.15, hop.peakAt, 0.04);
    // The hop's length is tested from both sides. The search ended at 0.15 + seconds - 0.2, which
    // is 0.05 s before the end; the step of 0.1 s below goes 0.05 s past it. For egg 2 these are
    // 0.95 s and 1.05 s.
    EXPECT_GT(egg->drawingSprite->getNumberOfRunningActions(), 0u);
    h().stepSeconds(0.1);
    EXPECT_EQ(egg->drawingSprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(egg->drawingSprite->getPositionY(), 75.f);
  }
  // Three slaps, three cracks and three openings drew their sounds.
  EXPECT_EQ(heardNumbers("snd/page_11/slap_"), (std::set<int>{1, 2}));
  EXPECT_EQ(heardNumbers("snd/page_11/rizard_"), (std::set<int>{1, 2}));
  EXPECT_EQ(heardNumbers("snd/page_11/break_"), (std::set<int>{1, 2, 3}));
}

TEST_F(Page11Test, LosingEveryEggStartsOverWithoutTheRetryButton) {
  page_11* page = openPage11();
  sendSwanAway(page);
  until(16.1);
  // No lizard is slapped, so the checks at 6, 11 and 16 s each take an egg.
  EXPECT_EQ(page->eggCnt, 0);
  EXPECT_FALSE(h().logContains("page_11::failGame()"));
  until(20.1);
  EXPECT_TRUE(h().logContains("page_11::failGame()"));
  // The failure is only announced here; the swan comes back about a second later, so the state
  // must still be 4.
  EXPECT_EQ(page->swanState, 4);
  // Starts the count afresh, so the single swan sound expected below belongs to the restart and
  // not to the swan's leaving.
  keepAudio();
  until(21.1);
  EXPECT_EQ(page->swanState, 1);
  EXPECT_EQ(page->eggCnt, 3);
  EXPECT_FALSE(page->retryItem->isVisible());
  EXPECT_EQ(playedLike("playEffect(snd/page_11/swan_"), 1u);
  EXPECT_EQ(page->getNumberOfRunningActions(), 0u);  // both repeats ended with the reset
  h().clearLog();
  // Long enough for another failure to show up if a timer of the lost game had survived the reset.
  // The swan has not been touched again, so nothing may happen.
  until(30.0);
  EXPECT_FALSE(h().logContains("page_11::failGame()"));
  EXPECT_EQ(page->swanState, 1);

  // Three more games lost the same way; over all four, every variant of the page's sounds was
  // heard.
  keepAudio();
  for (int game = 2; game <= 4; ++game) {
    SCOPED_TRACE(game);
    sendSwanAway(page);
    // sendSwanAway() has set the clock to 0, so this plays one whole lost game up to its restart.
    until(21.1);
    EXPECT_EQ(page->swanState, 1);
    keepAudio();
  }
  EXPECT_EQ(heardNumbers("snd/voice/eat_1_"), (std::set<int>{1, 2, 3}));
  EXPECT_EQ(heardNumbers("snd/page_11/rabbit_"), (std::set<int>{1, 2}));
  EXPECT_EQ(heardNumbers("snd/page_11/swan_"), (std::set<int>{1, 2}));
}

TEST_F(Page11Test, TheRetryButtonDoesNothingWhileHidden) {
  page_11* page = openPage11();
  // Moves the swan on to state 2 first, because a restart would put it back to 1 and could not be
  // seen from the opening state.
  tapAt(swan(page));
  // Calls the handler directly, past the menu. The handler itself must refuse while the button is
  // hidden; the tap below then tries the same through the screen.
  page->callbackRetry(page->retryItem);
  EXPECT_EQ(page->swanState, 2);
  tapAt({page->visibleSize.width - 60.f, 190.f});
  EXPECT_EQ(page->swanState, 2);
}

TEST_F(Page11Test, EveryWayOfFindingTheDrawing) {
  struct Row {
    Drawing mode;
    bool hatches;
  };
  for (const Row& row :
       {Row{Drawing::Story, true}, Row{Drawing::Cloud, true}, Row{Drawing::None, false}}) {
    SCOPED_TRACE(pagetest::nameOf(row.mode));
    page_11* page = openPage11(row.mode);
    playToTheWobble(page);
    page_11_egg* egg = page->eggs[0];
    ASSERT_EQ(egg->eggStatus, page_11_egg::kWobbling);
    tapAt(eggAt(page, 0));
    tapAt(eggAt(page, 0));
    // The egg opens even when no drawing is found; only the hatching is left out.
    EXPECT_EQ(egg->eggStatus, page_11_egg::kOpen);
    EXPECT_EQ(egg->drawingSprite != nullptr, row.hatches);
    EXPECT_EQ(drawingCopies(), row.hatches ? 1u : 0u);
    // One tap more than the five that bring the button, each after the 0.6 s hop has ended.
    // Without a drawing even these do not show the button, so the game stays as it is.
    for (int i = 0; i < 6; ++i) {
      h().stepSeconds(0.7);
      tapAt(eggAt(page, 0));
    }
    EXPECT_EQ(page->retryItem->isVisible(), row.hatches);
    leaveScene();
  }
}

TEST_F(Page11Test, LeavingMidGameLeavesNothingRunning) {
  struct Row {
    const char* what;
    double at;
  };
  for (const Row& row :
       {Row{"lizard walking in", 3.5}, Row{"lizard chewing", 5.0}, Row{"between lizards", 7.0},
        Row{"eggs wobbling", 18.0}, Row{"waiting for the restart", 20.5}}) {
    SCOPED_TRACE(row.what);
    page_11* page = openPage11();
    sendSwanAway(page);
    // Each row leaves a page of its own at a different point of the game: 3.5 s is half way
    // through the first lizard's 1 s walk, and 20.5 s lies between the failure at 20 s and the
    // reset at 21 s.
    until(row.at);
    leaveHoldingPage(page, 6.0);
  }
}

TEST_F(Page11Test, ScreenshotShowsTheSwanTheEggsAndTheHatchedDrawing) {
  page_11* page = openPage11();
  {
    auto screen = screenshot();
    // The swan's body 150 left of its centre, and each egg low on its face.
    EXPECT_TRUE(showsPicture(*screen, page->swanBody, {60.f, 190.f}));
    // A point low on each egg is used because the swan is drawn above the eggs and covers part of
    // the middle one's top.
    for (page_11_egg* egg : page->eggs) EXPECT_TRUE(showsPicture(*screen, egg, {75.f, 20.f}));
  }
  playToTheWobble(page);
  tapAt(eggAt(page, 0));
  tapAt(eggAt(page, 0));
  // By now the hatching hop is over and the top half of the shell has flown off, so the drawing
  // stands still and nothing passes in front of it.
  h().stepSeconds(1.0);
  auto screen = screenshot();
  // The white drawing stands behind the bottom shell, above it on the egg's centre line.
  const engine::Vec2 egg = eggAt(page, 0);
  EXPECT_TRUE(showsColour(*screen, {egg.x, egg.y + 100.f}, {255, 255, 255}));
  EXPECT_TRUE(showsPicture(*screen, page->eggs[0]->bottomShell, {75.f, 30.f}));
}

// A lizard can be slapped only where its walk ends, compared without tolerance: the walk must
// end exactly on its stop point, also where the visible width is not a whole number.
class Page11WidthTest : public Page11Test, public ::testing::WithParamInterface<engine::Size> {
 protected:
  // Static because it is called to build the argument for the base class, before any part of the
  // fixture exists.
  static engine::testing::HarnessOptions optionsFor(const engine::Size& frame) {
    engine::testing::HarnessOptions options;
    options.frameSize = frame;
    return options;
  }
  // GetParam() is a static function, so it can be called here although the interface it comes from
  // has not been constructed yet.
  Page11WidthTest() : Page11Test(optionsFor(GetParam())) {}
};

TEST_P(Page11WidthTest, EachLizardStopsExactlyAtItsEgg) {
  page_11* page = openPage11();
  const engine::Size size = page->visibleSize;
  sendSwanAway(page);
  // Every lizard is slapped, so no egg is lost and the sides visited are 0, 1 and 0.
  for (double at : {4.5, 9.5, 14.5}) {
    until(at);
    page_11_enemy* walker = lizard();
    ASSERT_NE(walker, nullptr) << at;
    // The comparison is exact on purpose. At W = 1310.72 the left stop is 655.36 - 400 = 255.36,
    // which a float holds only rounded, so the walk must end on the very value that the same
    // formula gives.
    EXPECT_EQ(walker->getPosition(), stopOf(page, walker->side))
        << "side " << walker->side << " at width " << size.width;
    tapInGame(walker->getPosition());
    // The slap succeeds only if the page's own comparison of position and stop point agrees as
    // well.
    EXPECT_EQ(walker->isHit, 1) << "side " << walker->side;
  }
  until(17.1);
  EXPECT_EQ(page->eggCnt, 3);
}

// 1024 x 768, 2560 x 1500 (W = 1310.72) and 2048 x 1152 (W = 1365.33...).
INSTANTIATE_TEST_SUITE_P(Widths, Page11WidthTest,
                         ::testing::Values(engine::Size(1024.f, 768.f),
                                           engine::Size(2560.f, 1500.f),
                                           engine::Size(2048.f, 1152.f)));

}  // namespace
