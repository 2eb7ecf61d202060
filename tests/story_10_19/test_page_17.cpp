// Story page 17, dinosaur, driven through the harness: the first meal from the dinosaur's entry
// to the restart, the three results in turn, the shaking page, the tap rule before the first
// entry, the result slots when copies cannot be made, the three ways of finding the drawing,
// leaving mid-animation and the layout on screen.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "LayoutCheck.h"
#include "PageTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_17.h"

namespace {

using pagetest::Drawing;

constexpr const char* kWaiting = "img/page/page_17/page17_chr1_0.png";
constexpr const char* kStartled = "img/page/page_17/page17_chr2_1.png";

class Page17Test : public pagetest::StoryPageTest {
 protected:
  page_17* openPage17(Drawing mode = Drawing::Story) {
    page_17* page = open<page_17>(17, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  void touch() { tapAt({500.f, 300.f}); }
  bool ready(const page_17* page) const {
    return page->gameReady == 1 && page->dinoSprite &&
           page->dinoSprite->getNumberOfRunningActions() == 0;
  }
  // Waits until a bite is accepted and bites.
  void bite(page_17* page) {
    ASSERT_TRUE(stepUntil([&] { return ready(page); }, 8.0));
    touch();
  }
  // Both bites of a meal; the result starts with the second.
  void meal(page_17* page) {
    bite(page);
    bite(page);
  }
  // Waits until a bite is accepted and runs the tap rule at once, so that what the bite starts
  // is seen before its first frame.
  void biteNow(page_17* page) {
    ASSERT_TRUE(stepUntil([&] { return ready(page); }, 8.0));
    page->onTouchesBegan({}, nullptr);
  }
  size_t copiesInSlots(const page_17* page) const {
    size_t n = 0;
    for (engine::Sprite* s : page->resultCopies) n += s != nullptr;
    return n;
  }
  const char* dinoPicture(const page_17* page) const {
    return page->dinoSprite ? page->dinoSprite->getResourceName().c_str() : "";
  }
};

TEST_F(Page17Test, FirstMealFromTheEntryToTheRestart) {
  page_17* page = openPage17();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  runTimeline({
      {0.0, "the branch is whole and no dinosaur is there yet", nullptr,
       [&] {
         layouttest::expectPicturesPlaced(
             h(), nullptr,
             {{"img/page/page_17/page17_1.png", {W / 2.f, H / 2.f}, 1},
              {"img/page/page_17/page17_leaf1_0.png", {W / 2.f - 350.f, H / 2.f + 128.f}, 2},
              {"img/page/page_17/page17_leaf2.png", {W / 2.f + 440.f, H / 2.f + 170.f}, 2}});
         EXPECT_EQ(page->dinoSprite, nullptr);
         EXPECT_EQ(page->leafSprite->getResourceName(), "img/page/page_17/page17_leaf_0.png");
         EXPECT_EQ(page->resultNumber, 1);
       }},
      {1.0, "a touch before the dinosaur comes does nothing", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->biteCount, 0);
         EXPECT_EQ(playedLike("playEffect(snd/page_17/eat_1.mp3"), 0u);
       }},
      {1.45, "not yet just before 1.5 s", nullptr, [&] { EXPECT_EQ(page->dinoSprite, nullptr); }},
      {1.55, "the dinosaur drops in from above with its call", nullptr,
       [&] {
         ASSERT_NE(page->dinoSprite, nullptr);
         EXPECT_STREQ(dinoPicture(page), kWaiting);
         EXPECT_GT(page->dinoSprite->getPositionY(), H + 100.f);
         EXPECT_EQ(page->dinoSprite->getLocalZOrder(), 11);
         EXPECT_EQ(playedLike("playEffect(snd/page_17/char_1_1.mp3"), 1u);
       }},
      {2.0, "touches during the entry do nothing", [&] { touch(); },
       [&] { EXPECT_EQ(page->biteCount, 0); }},
      {2.05, "it drops at an even pace over 1 s: 220 of its 400 points after 0.55 s", nullptr,
       [&] {
         EXPECT_EQ(page->dinoSprite->getPositionX(), W / 2.f - 200.f);
         EXPECT_NEAR(page->dinoSprite->getPositionY(), H + 200.f - 220.f, 8.f);
       }},
      {2.6, "the dinosaur has settled", nullptr,
       [&] {
         EXPECT_EQ(page->dinoSprite->getPosition(), engine::Vec2(W / 2.f - 200.f, H - 200.f));
       }},
      {2.8, "but bites only 1.5 s after it started", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->gameReady, 0);
         EXPECT_EQ(page->biteCount, 0);
       }},
      {3.1, "3 s after the build the first bite", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->biteCount, 1);
         EXPECT_EQ(page->dinoSprite->getNumberOfRunningActions(), 1u);  // chewing
         EXPECT_NE(h().findByFrameName("page17_chr1_2.png"), nullptr);
         EXPECT_EQ(page->leafSprite->getResourceName(), "img/page/page_17/page17_leaf_1.png");
         EXPECT_EQ(page->leafSprite->getPosition(), engine::Vec2(W / 2.f + 300.f, H / 2.f + 10.f));
         EXPECT_EQ(page->leafSprite->getLocalZOrder(), 10);
         EXPECT_EQ(playedLike("playEffect(snd/page_17/eat_1.mp3"), 1u);
       }},
      // The chew shows the frames 2, 3, 2, 3 for 0.15 s each.
      {3.25, "the chew's second frame", nullptr,
       [&] { EXPECT_EQ(h().findByFrameName("page17_chr1_3.png"), page->dinoSprite); }},
      {3.4, "a touch while it chews does nothing", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->biteCount, 1);
         EXPECT_EQ(h().findByFrameName("page17_chr1_2.png"), page->dinoSprite);
       }},
      {3.65, "nor one at its last frame", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->biteCount, 1);
         EXPECT_EQ(h().findByFrameName("page17_chr1_3.png"), page->dinoSprite);
       }},
      {3.8, "the chew is over and the dinosaur shows its own picture again", nullptr,
       [&] {
         EXPECT_EQ(page->dinoSprite->getNumberOfRunningActions(), 0u);
         EXPECT_TRUE(h().findAllByFrameName("page17_chr1_2.png").empty());
         EXPECT_TRUE(h().findAllByFrameName("page17_chr1_3.png").empty());
         EXPECT_TRUE(showsPicture(*screenshot(), page->dinoSprite, {40.f, 60.f}));
       }},
      {3.8, "the second bite starts result 1", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->biteCount, 0);
         EXPECT_EQ(page->gameReady, 0);
         EXPECT_EQ(page->leafSprite->getResourceName(), "img/page/page_17/page17_leaf_2.png");
         EXPECT_EQ(playedLike("playEffect(snd/page_17/r1.mp3"), 1u);
         EXPECT_EQ(copiesInSlots(page), 3u);
         EXPECT_EQ(drawingCopies(), 3u);
       }},
      {4.0, "touches during the result do nothing", [&] { touch(); },
       [&] { EXPECT_EQ(playedLike("playEffect(snd/page_17/eat_1.mp3"), 2u); }},
      {4.35, "still chewing just before 0.6 s", nullptr,
       [&] { EXPECT_STREQ(dinoPicture(page), kWaiting); }},
      {4.45, "0.6 s after the bite the dinosaur is startled", nullptr,
       [&] {
         EXPECT_STREQ(dinoPicture(page), kStartled);
         EXPECT_EQ(page->dinoSprite->getPosition(), engine::Vec2(W / 2.f - 200.f, H - 200.f));
         EXPECT_EQ(page->dinoSprite->getLocalZOrder(), 11);
       }},
      {4.9, "1 s after the bite it changes for result 1", nullptr,
       [&] {
         EXPECT_STREQ(dinoPicture(page), "img/page/page_17/page17_chr3_0.png");
         EXPECT_EQ(page->dinoSprite->getPosition(), engine::Vec2(W / 2.f - 200.f, H - 200.f));
         EXPECT_EQ(playedLike("playEffect(snd/page_17/char_1_2.mp3"), 1u);
       }},
      {8.2, "the result still shows just before 4.5 s", nullptr,
       [&] { EXPECT_EQ(copiesInSlots(page), 3u); }},
      {8.4, "4.5 s after the bite the page clears the result and fresh leaves grow", nullptr,
       [&] {
         EXPECT_EQ(copiesInSlots(page), 0u);
         EXPECT_EQ(drawingCopies(), 0u);
         EXPECT_EQ(page->dinoSprite, nullptr);
         EXPECT_EQ(page->leafSprite->getResourceName(), "img/page/page_17/page17_leaf_0.png");
         EXPECT_EQ(page->resultNumber, 2);
       }},
      {9.75, "none just before 1.5 s after the restart", nullptr,
       [&] { EXPECT_EQ(page->dinoSprite, nullptr); }},
      {9.95, "1.5 s later the dinosaur comes again", nullptr,
       [&] { EXPECT_STREQ(dinoPicture(page), kWaiting); }},
  });
}

TEST_F(Page17Test, ResultOneHopsTheMiddleCopyOutOfStep) {
  page_17* page = openPage17();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  bite(page);
  biteNow(page);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(page->resultCopies[i], nullptr);
    EXPECT_EQ(page->resultCopies[i]->getPosition(),
              engine::Vec2(W / 2.f + 100.f * (i + 1), H / 2.f - 180.f));
    EXPECT_FLOAT_EQ(page->resultCopies[i]->getScale(), 0.3f);
    EXPECT_EQ(page->resultCopies[i]->getLocalZOrder(), 9);
  }
  const float ground = H / 2.f - 180.f;
  // Heights above the ground (outer copies, middle copy) at moments after the bite: a hop is
  // 100 up in 0.35 s and down in 0.35 s; the outer copies hop first and rest 0.75 s, the middle
  // one rests 0.75 s first. One frame of a hop is about 5 points.
  struct Sample {
    double at;
    float outer, middle;
  };
  const Sample samples[] = {
      {0.35, 100.f, 0.f}, {0.70, 0.f, 0.f}, {1.10, 0.f, 100.f}, {1.45, 0.f, 0.f},
      {1.80, 100.f, 0.f}, {2.15, 0.f, 0.f}, {2.55, 0.f, 100.f},
  };
  int frame = 0;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.at);
    const int due = static_cast<int>(std::lround(sample.at * 60.0));
    h().step(due - frame);
    frame = due;
    EXPECT_NEAR(page->resultCopies[0]->getPositionY() - ground, sample.outer, 5.f);
    EXPECT_NEAR(page->resultCopies[2]->getPositionY() - ground, sample.outer, 5.f);
    EXPECT_NEAR(page->resultCopies[1]->getPositionY() - ground, sample.middle, 5.f);
  }
}

TEST_F(Page17Test, ResultsComeInTurn) {
  page_17* page = openPage17();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  struct Row {
    int result;
    size_t copies;
    float copyScale;  // of the first copy once the dinosaur has changed
    const char* dino;
    float dinoX;
    const char* voice;
    double changeAt;   // the dinosaur's change, from the second bite
    double restartAt;  // the restart, from the second bite
  };
  const Row rows[] = {
      {1, 3, 0.3f, "img/page/page_17/page17_chr3_0.png", W / 2.f - 200.f,
       "snd/page_17/char_1_2.mp3", 1.0, 4.5},
      {2, 1, 0.f, "img/page/page_17/page17_chr3_1.png", W / 2.f - 250.f, "snd/page_17/char_1_3.mp3",
       1.0, 4.5},
      {3, 1, 0.f, "img/page/page_17/page17_chr3_2.png", W / 2.f - 200.f, "snd/page_17/growl.mp3",
       1.8, 7.3},
      {1, 3, 0.3f, "img/page/page_17/page17_chr3_0.png", W / 2.f - 200.f,
       "snd/page_17/char_1_2.mp3", 1.0, 4.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.result);
    EXPECT_EQ(page->resultNumber, row.result);
    bite(page);
    h().clearAudio();
    bite(page);
    EXPECT_EQ(playedLike("playEffect(snd/page_17/r" + std::to_string(row.result) + ".mp3"), 1u);
    h().stepSeconds(row.changeAt - 0.05);
    EXPECT_STREQ(dinoPicture(page), kStartled);
    h().stepSeconds(0.1);
    EXPECT_STREQ(dinoPicture(page), row.dino);
    EXPECT_EQ(page->dinoSprite->getPosition(), engine::Vec2(row.dinoX, H - 200.f));
    EXPECT_EQ(playedLike(std::string("playEffect(") + row.voice), 1u);
    EXPECT_EQ(copiesInSlots(page), row.copies);
    if (row.copyScale > 0.f) {
      EXPECT_FLOAT_EQ(page->resultCopies[0]->getScale(), row.copyScale);
    }
    h().stepSeconds(row.restartAt - row.changeAt - 0.1);
    EXPECT_NE(page->dinoSprite, nullptr) << "restarted too early";
    h().stepSeconds(0.1);
    EXPECT_EQ(page->dinoSprite, nullptr) << "not restarted";
    EXPECT_EQ(copiesInSlots(page), 0u);
  }
}

TEST_F(Page17Test, ResultTwoPulsesAndHops) {
  page_17* page = openPage17();
  meal(page);
  bite(page);  // the first meal's result ran its course on the way to this bite
  biteNow(page);
  engine::Sprite* copy = page->resultCopies[0];
  ASSERT_NE(copy, nullptr);
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  const engine::Vec2 start(W / 2.f + 100.f, H / 2.f - 120.f);
  EXPECT_EQ(copy->getPosition(), start);
  EXPECT_FLOAT_EQ(copy->getScale(), 0.4f);
  EXPECT_EQ(copy->getLocalZOrder(), 9);
  h().step(9);
  EXPECT_NEAR(copy->getScale(), 1.5f, 0.01f);
  h().step(9);
  EXPECT_NEAR(copy->getScale(), 1.3f, 0.01f);
  h().step(21);
  EXPECT_NEAR(copy->getPositionY(), start.y + 100.f, 1.f);
  h().step(21 + 45 + 9);  // down, the rest, and the next pulse
  EXPECT_NEAR(copy->getPositionY(), start.y, 1.f);
  EXPECT_NEAR(copy->getScale(), 1.5f, 0.01f);
}

TEST_F(Page17Test, ResultThreeShakesThePageAndGrowsAGiant) {
  page_17* page = openPage17();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  meal(page);
  meal(page);
  bite(page);
  h().clearAudio();
  biteNow(page);
  ASSERT_EQ(page->resultNumber, 3);
  EXPECT_EQ(copiesInSlots(page), 0u);  // this result shows its copy with the dinosaur's change
  // Shakes at 0.1, 0.7 and 1.3 s, each moving the page by at most 1 across and 3 up and down
  // for 0.3 s (18 frames) and then putting it back.
  const int shakeFrames[] = {6, 42, 78};
  float widest = 0.f, highest = 0.f;
  int movedFrames = 0;
  for (int frame = 1; frame <= 107; ++frame) {
    h().step();
    const bool moved = page->getPosition() != engine::Vec2::ZERO;
    movedFrames += moved;
    widest = std::max(widest, std::abs(page->getPositionX()));
    highest = std::max(highest, std::abs(page->getPositionY()));
    EXPECT_LE(std::abs(page->getPositionX()), 1.f);
    EXPECT_LE(std::abs(page->getPositionY()), 3.f);
    const auto due = std::count_if(std::begin(shakeFrames), std::end(shakeFrames),
                                   [&](int f) { return f <= frame; });
    EXPECT_EQ(playedLike("playEffect(snd/sfx/foot_monster.mp3"), static_cast<size_t>(due))
        << "frame " << frame;
    const bool shaking = std::any_of(std::begin(shakeFrames), std::end(shakeFrames),
                                     [&](int f) { return frame >= f + 1 && frame < f + 18; });
    const bool still = std::none_of(std::begin(shakeFrames), std::end(shakeFrames),
                                    [&](int f) { return frame >= f && frame <= f + 19; });
    if (still) {
      EXPECT_FALSE(moved) << "frame " << frame;
    }
    if (shaking) {
      EXPECT_TRUE(moved) << "frame " << frame;
    }
  }
  EXPECT_GE(movedFrames, 3 * 17);
  EXPECT_LE(movedFrames, 3 * 19);
  // Over some fifty steps the offsets reach near both strengths.
  EXPECT_GT(widest, 0.7f);
  EXPECT_GT(highest, 2.2f);
  EXPECT_EQ(page->getPosition(), engine::Vec2::ZERO);  // each shake put the page back
  EXPECT_STREQ(dinoPicture(page), kStartled);
  h().step(2);
  EXPECT_STREQ(dinoPicture(page), "img/page/page_17/page17_chr3_2.png");
  EXPECT_EQ(playedLike("playEffect(snd/page_17/growl.mp3"), 1u);
  engine::Sprite* giant = page->resultCopies[0];
  ASSERT_NE(giant, nullptr);
  EXPECT_EQ(giant->getPosition(), engine::Vec2(W / 2.f + 100.f, H / 2.f - 40.f));
  // One frame into its growth from 0.5 to 4.1 over 0.35 s.
  EXPECT_NEAR(giant->getScale(), 0.5f + 3.6f / 21.f, 0.01f);
  EXPECT_EQ(giant->getLocalZOrder(), 9);
  h().step(21);
  EXPECT_NEAR(giant->getScale(), 4.1f, 0.1f);
  h().step(15);
  EXPECT_NEAR(giant->getScale(), 2.8f, 0.01f);
  h().step(21);  // the top of its hop
  EXPECT_NEAR(giant->getPositionY(), H / 2.f - 40.f + 100.f, 5.f);
  h().step(21);
  EXPECT_FLOAT_EQ(giant->getScale(), 2.8f);
  EXPECT_NEAR(giant->getPositionY(), H / 2.f - 40.f, 0.01f);
  EXPECT_EQ(giant->getNumberOfRunningActions(), 0u);  // it hops once
  h().stepSeconds(0.1);  // 1.4 s after the change: the growl's echo is still to come
  EXPECT_EQ(playedLike("playEffect(snd/page_17/char_1_4.mp3"), 0u);
  h().stepSeconds(0.5);  // the growl's echo 1.5 s after the change
  EXPECT_EQ(playedLike("playEffect(snd/page_17/char_1_4.mp3"), 1u);
  h().stepSeconds(3.3);  // 5.2 s after the change: the giant still stands
  EXPECT_EQ(page->resultCopies[0], giant);
  EXPECT_FLOAT_EQ(giant->getScale(), 2.8f);
  h().stepSeconds(0.4);
  EXPECT_EQ(page->resultCopies[0], nullptr);
  EXPECT_EQ(page->resultNumber, 1);
}

TEST_F(Page17Test, EveryWayOfFindingTheDrawing) {
  for (Drawing mode : {Drawing::Story, Drawing::Cloud, Drawing::None}) {
    SCOPED_TRACE(pagetest::nameOf(mode));
    page_17* page = openPage17(mode);
    EXPECT_FALSE(page->isRemoved);
    const bool drawing = mode != Drawing::None;
    meal(page);
    EXPECT_EQ(drawingCopies(), drawing ? 3u : 0u);
    EXPECT_EQ(copiesInSlots(page), drawing ? 3u : 0u);
    meal(page);
    EXPECT_EQ(drawingCopies(), drawing ? 1u : 0u);
    EXPECT_EQ(page->resultNumber, 2);
    if (mode == Drawing::Cloud) removeLayerHolding(page);
    leaveScene();
  }
}

TEST_F(Page17Test, ResultSlotsOfFailedCopiesStayEmpty) {
  // The slots of result 1's second and third copies are used by no other result; when the
  // copies of the next result 1 cannot be made, they must be empty, not hold the copies the
  // first restart removed, or the restart after it would free those again.
  page_17* page = openPage17();
  meal(page);
  for (int result : {2, 3}) {
    ASSERT_TRUE(stepUntil([&] { return page->resultNumber == result; }, 8.0));
    meal(page);
  }
  page->drawingPath = h().writablePath() + "my/gone.png";
  ASSERT_TRUE(stepUntil([&] { return page->resultNumber == 1; }, 9.0));
  meal(page);
  EXPECT_EQ(copiesInSlots(page), 0u);
  EXPECT_TRUE(stepUntil([&] { return page->resultNumber == 2; }, 5.0));
  EXPECT_EQ(copiesInSlots(page), 0u);
}

TEST_F(Page17Test, LeavingMidAnimationLeavesNothingRunning) {
  leaveAtEach<page_17>(17,
                       {
                           {"dinosaur dropping in", [&](page_17*) { h().stepSeconds(1.8); }},
                           {"chewing",
                            [&](page_17* p) {
                              bite(p);
                              h().step();
                            }},
                           {"copies hopping", [&](page_17* p) { meal(p); }},
                           {"page shaking and the giant growing",
                            [&](page_17* p) {
                              meal(p);
                              meal(p);
                              meal(p);
                              h().stepSeconds(1.9);
                            }},
                       },
                       8.0);
}

TEST_F(Page17Test, ScreenshotShowsTheDinosaurTheBitenBranchAndTheCopies) {
  page_17* page = openPage17();
  meal(page);
  h().stepSeconds(1.1);  // the dinosaur has changed; the outer copies are on the ground
  auto screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, page->dinoSprite, {40.f, 60.f}));
  EXPECT_TRUE(showsPicture(*screen, page->leafSprite, {280.f, 200.f}));
  for (engine::Sprite* copy : page->resultCopies) {
    ASSERT_NE(copy, nullptr);
    // The lower part of each copy, below the branch that a hopping copy passes behind.
    EXPECT_TRUE(showsColour(*screen, copy->getPosition() - engine::Vec2(0.f, 35.f),
                            engine::Color3B(255, 255, 255)));
  }
}

}  // namespace
