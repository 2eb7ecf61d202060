// Story page 11, swan and eggs, driven through the harness: the swan's three touches, the three
// lizards and their slaps, the checks that lose eggs, the wobbling, cracking and hatching eggs,
// the retry button, the restart after every egg is lost, the three ways of finding the drawing,
// the exact stop of a lizard at several screen widths, leaving mid-game and the layout.

#include <memory>
#include <string>

#include "PageTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_11.h"
#include "story_10_19/page_11_egg.h"
#include "story_10_19/page_11_enemy.h"

namespace {

using pagetest::Drawing;

// Plays page 11 against a frame counter that starts at the third swan touch. A test calls
// sendSwanAway, sets stepsSinceSwan_ to 1, then moves on with until and touches with tapInGame.
// Plain h().step or tapAt calls are not counted, so once a test uses them, later until times no
// longer match the game.
class Page11Test : public pagetest::StoryPageTest {
 protected:
  explicit Page11Test(engine::testing::HarnessOptions options = {})
      : pagetest::StoryPageTest(options) {}

  page_11* openPage11(Drawing mode = Drawing::Story) {
    page_11* page = open<page_11>(11, mode);
    // A non-fatal check, because the fatal ASSERT macros can only be used in functions returning
    // void; callers still receive the pointer, even a null one.
    EXPECT_NE(page, nullptr);
    return page;
  }
  engine::Vec2 swan(const page_11* p) const {
    return {p->visibleSize.width / 2.f + 80.f, p->visibleSize.height / 2.f + 140.f};
  }
  // The three swan touches; the game's clock starts with the last one.
  void sendSwanAway(page_11* page) {
    // No pause is needed between the touches: each is accepted although the animation from the one
    // before may still run.
    for (int i = 0; i < 3; ++i) tapAt(swan(page));
  }
  // Looked up afresh on each call, since every lizard is a new node that leaves the scene when it
  // is done. Null between lizards, so call it only at times when one is present before using the
  // result.
  page_11_enemy* lizard() const { return h_().findFirst<page_11_enemy>(); }
  // h() is not const, so the const helpers reach the harness through this cast.
  const engine::testing::Harness& h_() const { return const_cast<Page11Test*>(this)->h(); }
  // Index 0 is the right egg, 1 the left and 2 the middle one; enemyIdx uses the same numbering.
  engine::Vec2 eggAt(const page_11* page, int index) const {
    return page->eggs[index]->getPosition();
  }
  // Steps until the game time (seconds after the third swan touch) is `t`.
  void until(double t) {
    // Works from the absolute time, so rounding does not build up over a long game. With the
    // counter at 1, until(4.5) runs 270 - 1 = 269 steps. A time already reached gives no steps, so
    // times must be passed in rising order.
    const double frames = t * 60.0 - static_cast<double>(stepsSinceSwan_);
    // Adding 0.5 rounds to the nearest frame; plain truncation would drop one whenever t * 60
    // comes out just below a whole number.
    for (int i = 0; i < static_cast<int>(frames + 0.5); ++i) {
      h().step();
      ++stepsSinceSwan_;
    }
  }
  // Sends the swan away and slaps the first lizard, so that the right egg is kept and the other
  // two are lost; steps until the kept egg wobbles.
  void playToTheWobble(page_11* page) {
    sendSwanAway(page);
    stepsSinceSwan_ = 1;
    until(4.5);
    // This slap has to come before the check at 6 s. The next two lizards are left alone and take
    // the left and middle eggs.
    tapInGame(lizard()->getPosition());
    until(17.2);
  }
  void tapInGame(const engine::Vec2& p) {
    tapAt(p);
    // A tap lasts two frames, which have to be counted or every later row would run late: a tap at
    // 4.5 s moves the counter from 270 to 272.
    stepsSinceSwan_ += 2;
  }
  int stepsSinceSwan_ = 0;
};

TEST_F(Page11Test, OneGameFromTheSwanToTheRetry) {
  page_11* page = openPage11();
  EXPECT_EQ(page->swanState, 1);
  EXPECT_EQ(page->eggCnt, 3);
  EXPECT_FALSE(page->retryItem->isVisible());
  const std::vector<Moment> swanSteps = {
      {0.0, "first swan touch turns the head", [&] { tapAt(swan(page)); },
       [&] {
         EXPECT_EQ(page->swanState, 2);
         EXPECT_EQ(page->swanFace3->getNumberOfRunningActions(), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/swan_"), 1u);
       }},
      {0.6, "second touch shows the other face", [&] { tapAt(swan(page)); },
       [&] {
         EXPECT_EQ(page->swanState, 3);
         EXPECT_FALSE(page->swanFace3->isVisible());
         EXPECT_FLOAT_EQ(page->swanFace3->getRotation(), 100.f);
         EXPECT_TRUE(page->swanFace4->isVisible());
       }},
      {0.8, "a touch beside the swan does nothing",
       [&] {
         tapAt({60.f, 100.f});
       },
       [&] { EXPECT_EQ(page->swanState, 3); }},
  };
  runTimeline(swanSteps);
  // The third touch stays outside the timeline because the times in the table below are counted
  // from it.
  tapAt(swan(page));
  ASSERT_EQ(page->swanState, 4);
  // The counts in the table start from here. The rows do not clear the audio again, so a count
  // that is still 1 in a later row shows that the sound was not played a second time.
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
  const Row rows[] = {
      {0.5, "a touch on the leaving swan does nothing", [&] { tapInGame(swan(page)); },
       [&] { EXPECT_EQ(page->swanState, 4); }},
      {1.6, "the swan fades", nullptr,
       [&] {
         // Both bounds together show that the fade is under way, neither waiting to start nor
         // finished.
         EXPECT_LT(page->swanBody->getOpacity(), 255);
         EXPECT_GT(page->swanBody->getOpacity(), 0);
       }},
      {3.1, "the first lizard comes for the right egg", nullptr,
       [&] {
         ASSERT_NE(lizard(), nullptr);
         EXPECT_EQ(page->enemyIdx, 0);
         EXPECT_EQ(page->swanBody->getOpacity(), 0);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/rabbit_"), 1u);
       }},
      {3.5, "a touch while it walks in is not a slap", [&] { tapInGame(lizard()->getPosition()); },
       [&] { EXPECT_EQ(lizard()->isHit, 0); }},
      {4.5, "at the egg it is slapped", [&] { tapInGame(lizard()->getPosition()); },
       [&] {
         EXPECT_EQ(lizard()->isHit, 1);
         EXPECT_TRUE(page->isDefended);
         EXPECT_TRUE(lizard()->slappedSprite->isVisible());
         EXPECT_EQ(lizard()->getOpacity(), 0);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/slap_"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_11/rizard_"), 1u);
       }},
      {4.6, "a second touch on a slapped lizard does nothing",
       [&] {
         tapInGame({W - 200.f, 400.f});
       },
       [&] { EXPECT_EQ(playedLike("playEffect(snd/page_11/slap_"), 1u); }},
      {5.2, "the slapped lizard has gone", nullptr, [&] { EXPECT_EQ(lizard(), nullptr); }},
      {6.1, "the check finds the egg defended", nullptr,
       [&] {
         EXPECT_TRUE(h().logContains("Defence"));
         EXPECT_EQ(page->eggCnt, 3);
         EXPECT_TRUE(page->eggs[0]->isVisible());
       }},
      {8.1, "the second lizard comes for the left egg", nullptr,
       [&] {
         ASSERT_NE(lizard(), nullptr);
         EXPECT_EQ(page->enemyIdx, 1);
         // The negative x scale mirrors the lizard, which faces the other way for the left egg.
         EXPECT_EQ(lizard()->getScaleX(), -4.f);
       }},
      {11.0, "it chews (the slapped one never did)", nullptr,
       [&] { EXPECT_EQ(playedLike("playEffect(snd/voice/eat_1_"), 1u); }},
      {11.15, "unslapped, it takes the left egg", nullptr,
       [&] {
         EXPECT_EQ(page->eggCnt, 2);
         EXPECT_FALSE(page->eggs[1]->isVisible());
         // The log gives the number of eggs left after the loss, then the index of the lost egg.
         EXPECT_TRUE(h().logContains("Defence fail eggCnt[2] [1]"));
       }},
      {13.1, "with an egg lost the third lizard goes for the middle egg", nullptr,
       [&] {
         // enemyIdx names the egg under attack, not the lizard's turn. It is 2 here because an egg
         // has been lost; with all three kept, the third lizard has enemyIdx 0.
         EXPECT_EQ(page->enemyIdx, 2);
         EXPECT_EQ(page->enemyCnt, 2);
       }},
      {16.1, "and takes it", nullptr,
       [&] {
         EXPECT_EQ(page->eggCnt, 1);
         EXPECT_FALSE(page->eggs[2]->isVisible());
       }},
      {16.5, "an egg does nothing before it wobbles", [&] { tapInGame(eggAt(page, 0)); },
       [&] { EXPECT_EQ(page->eggs[0]->eggStatus, page_11_egg::kWaiting); }},
      {17.1, "the egg left wobbles, the lost ones do not", nullptr,
       [&] {
         EXPECT_EQ(page->eggs[0]->eggStatus, page_11_egg::kWobbling);
         EXPECT_EQ(page->eggs[1]->eggStatus, page_11_egg::kWaiting);
         EXPECT_EQ(page->eggs[2]->eggStatus, page_11_egg::kWaiting);
       }},
      {18.0, "a touch cracks it", [&] { tapInGame(eggAt(page, 0)); },
       [&] {
         page_11_egg* egg = page->eggs[0];
         EXPECT_EQ(egg->eggStatus, page_11_egg::kCracked);
         // A cracked egg is hidden through its opacity, a lost one through its visible flag, so
         // the two checks cannot be swapped.
         EXPECT_EQ(egg->getOpacity(), 0);
         EXPECT_TRUE(egg->brokenSprite->isVisible());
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
       }},
      {18.55, "a touch while it hops is not counted", [&] { tapInGame(eggAt(page, 0)); },
       [&] { EXPECT_EQ(page->eggs[0]->hatchTaps, 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    until(row.t);
    if (row.act) row.act();
    row.check();
  }
  page_11_egg* egg = page->eggs[0];
  // Only touches made after a hop has ended are counted, hence the wait before each one. The
  // button is checked before the touch, which shows that four are not enough and the fifth brings
  // it up.
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    h().stepSeconds(0.7);  // the hop of the right egg's drawing takes 0.6 s
    EXPECT_FALSE(page->retryItem->isVisible());
    tapAt(eggAt(page, 0));
    EXPECT_EQ(egg->hatchTaps, i);
  }
  EXPECT_TRUE(page->retryItem->isVisible());
  // Exactly one chip sound for each counted touch: cracking, opening and the touch during the hop
  // added none.
  EXPECT_EQ(playedLike("playEffect(snd/page_11/chip_1.mp3"), 5u);
  h().stepSeconds(0.7);
  tapAt({W - 60.f, 190.f});
  EXPECT_EQ(page->swanState, 1);
  EXPECT_EQ(page->eggCnt, 3);
  EXPECT_FALSE(page->retryItem->isVisible());
  // The retry builds new eggs, so the eggs are read from the page again. The local pointer egg
  // refers to a destroyed object from here on and must not be used.
  for (page_11_egg* e : page->eggs) {
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->eggStatus, page_11_egg::kWaiting);
  }
  // Three in the whole scene, not six: the old eggs have been removed, not just dropped from the
  // page's array.
  EXPECT_EQ(h().findAll<page_11_egg>().size(), 3u);
  EXPECT_TRUE(h().logContains("page_11_egg::~page_11_egg(void)"));
}

TEST_F(Page11Test, TheThirdLizardGoesForTheRightEggWhenNoneIsLost) {
  page_11* page = openPage11();
  sendSwanAway(page);
  stepsSinceSwan_ = 1;
  // Both slaps land while a lizard stands at its egg and before its check, at about 6 s and 11 s,
  // so no egg is lost when the third one sets out.
  for (double at : {4.5, 9.5}) {
    until(at);
    tapInGame(lizard()->getPosition());
    ASSERT_EQ(lizard()->isHit, 1) << at;
  }
  until(13.1);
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
  stepsSinceSwan_ = 1;
  until(6.3);  // the check ran at 6 s; the lizard stands at the egg until 6.7 s
  EXPECT_FALSE(page->eggs[0]->isVisible());
  tapInGame(lizard()->getPosition());
  // The slap itself still counts and sends the lizard off, but it does not bring the egg back.
  EXPECT_EQ(lizard()->isHit, 1);
  EXPECT_EQ(page->eggCnt, 2);
  until(6.9);
  EXPECT_EQ(lizard(), nullptr);
}

TEST_F(Page11Test, LosingEveryEggStartsOverWithoutTheRetryButton) {
  page_11* page = openPage11();
  sendSwanAway(page);
  stepsSinceSwan_ = 1;
  until(16.1);
  EXPECT_EQ(page->eggCnt, 0);
  EXPECT_FALSE(h().logContains("page_11::failGame()"));
  // The loss is known at about 16 s, but failGame runs only later, and the reset follows within
  // another second. The swan's state is therefore still 4 here.
  until(20.1);
  EXPECT_TRUE(h().logContains("page_11::failGame()"));
  EXPECT_EQ(page->swanState, 4);
  h().clearAudio();
  until(21.1);
  EXPECT_EQ(page->swanState, 1);
  EXPECT_EQ(page->eggCnt, 3);
  EXPECT_FALSE(page->retryItem->isVisible());
  EXPECT_EQ(playedLike("playEffect(snd/page_11/swan_"), 1u);
  EXPECT_EQ(page->getNumberOfRunningActions(), 0u);  // both repeats ended with the reset
  h().clearLog();
  // Runs well past the reset to show that no leftover timer from the lost game fires on the new
  // one.
  until(30.0);
  EXPECT_FALSE(h().logContains("page_11::failGame()"));
  EXPECT_EQ(page->swanState, 1);
}

TEST_F(Page11Test, TheRetryButtonDoesNothingWhileHidden) {
  page_11* page = openPage11();
  // One swan touch moves the page to state 2, so an unwanted restart would show as a return to
  // state 1. The callback is tried directly first, then through a touch where the button lies.
  tapAt(swan(page));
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
    stepsSinceSwan_ = 0;
    page_11* page = openPage11(row.mode);
    playToTheWobble(page);
    page_11_egg* egg = page->eggs[0];
    ASSERT_EQ(egg->eggStatus, page_11_egg::kWobbling);
    tapAt(eggAt(page, 0));
    tapAt(eggAt(page, 0));
    EXPECT_EQ(egg->eggStatus, page_11_egg::kOpen);
    EXPECT_EQ(egg->drawingSprite != nullptr, row.hatches);
    EXPECT_EQ(drawingCopies(), row.hatches ? 1u : 0u);
    // Six touches, one more than the five that bring up the button, so without a drawing its
    // absence does not come from too few touches.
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
    stepsSinceSwan_ = 0;
    page_11* page = openPage11();
    sendSwanAway(page);
    stepsSinceSwan_ = 1;
    until(row.at);
    // Keeps the page alive after its scene is gone, so that it can be inspected and its pending
    // delays have time to come due.
    page->retain();
    leaveScene();
    EXPECT_EQ(page_11::sharedpage_11(), nullptr);
    EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(page->getChildren().empty());
    h().stepSeconds(6.0);
    page->release();
  }
}

TEST_F(Page11Test, ScreenshotShowsTheSwanTheEggsAndTheHatchedDrawing) {
  page_11* page = openPage11();
  {
    auto screen = screenshot();
    // The swan's body 150 left of its centre, and each egg low on its face.
    EXPECT_TRUE(showsPicture(*screen, page->swanBody, {60.f, 190.f}));
    for (page_11_egg* egg : page->eggs) EXPECT_TRUE(showsPicture(*screen, egg, {75.f, 20.f}));
  }
  playToTheWobble(page);
  tapAt(eggAt(page, 0));
  tapAt(eggAt(page, 0));
  // Lets the drawing finish its 0.6 s hop, so that it is at rest when the picture is taken.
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
  // Static because it is called to build the argument of the base constructor, before any part of
  // the object exists.
  static engine::testing::HarnessOptions optionsFor(const engine::Size& frame) {
    engine::testing::HarnessOptions options;
    options.frameSize = frame;
    return options;
  }
  Page11WidthTest() : Page11Test(optionsFor(GetParam())) {}
};

TEST_P(Page11WidthTest, EachLizardStopsExactlyAtItsEgg) {
  page_11* page = openPage11();
  const engine::Size size = page->visibleSize;
  sendSwanAway(page);
  stepsSinceSwan_ = 1;
  for (double at : {4.5, 9.5, 14.5}) {
    until(at);
    page_11_enemy* walker = lizard();
    ASSERT_NE(walker, nullptr) << at;
    // EXPECT_EQ compares the floats exactly; EXPECT_FLOAT_EQ would accept a tiny difference that
    // is enough to make the slap miss.
    EXPECT_EQ(walker->getPositionX(), page_11_enemy::stopPoint(walker->side, size).x)
        << "side " << walker->side << " at width " << size.width;
    tapInGame(walker->getPosition());
    EXPECT_EQ(walker->isHit, 1) << "side " << walker->side;
  }
  until(17.1);
  // All three slaps worked only if no egg is missing after the last check.
  EXPECT_EQ(page->eggCnt, 3);
}

// 1024 x 768, 2560 x 1500 (W = 1310.72) and 2048 x 1152 (W = 1365.33...).
INSTANTIATE_TEST_SUITE_P(Widths, Page11WidthTest,
                         ::testing::Values(engine::Size(1024.f, 768.f),
                                           engine::Size(2560.f, 1500.f),
                                           engine::Size(2048.f, 1152.f)));

}  // namespace
