// Story page 10, hat, hair and bird, driven through the harness: the whole cycle from the hat
// to the afro burst and the next nest, the nest fills, the bird's landing and departure, the
// afro's touches, the three ways of finding the drawing, leaving mid-animation and the layout.

#include <algorithm>
#include <functional>
#include <string>

#include "PageTestSupport.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_10_19/page_10.h"

namespace {

using pagetest::Drawing;

class Page10Test : public pagetest::StoryPageTest {
 protected:
  page_10* openPage10(Drawing mode = Drawing::Story) {
    page_10* page = open<page_10>(10, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  engine::Vec2 head(const page_10* p) const {
    return {p->visibleSize.width / 2.f, p->visibleSize.height / 2.f - 72.f};
  }
  // A point of the afro outside the head's box: its upper part.
  engine::Vec2 afroTop(const page_10* p) const {
    return {p->visibleSize.width / 2.f + 13.f, p->visibleSize.height / 2.f + 200.f};
  }
  // Knocks the hat off and waits for the nest to grow.
  void growNest(page_10* page) {
    tapAt({100.f, 100.f});
    ASSERT_TRUE(stepUntil([&] { return page->pageState == page_10::kStateHair; }, 1.5));
    h().stepSeconds(1.1);
  }
  // Fills the nest `times` times through head touches.
  void fill(page_10* page, int times) {
    for (int i = 0; i < times; ++i) tapAt(head(page));
  }
  // Lands the bird and sends it away with the nest; waits until the afro has grown.
  void growAfro(page_10* page) {
    growNest(page);
    fill(page, 5);
    h().stepSeconds(1.2);
    tapAt(page->birdLanded());
    h().stepSeconds(6.2);
  }
  size_t copiesInNest(const page_10* page) const {
    return static_cast<size_t>(std::count_if(page->nestDrawings.begin(), page->nestDrawings.end(),
                                             [](engine::Sprite* s) { return s != nullptr; }));
  }
};

TEST_F(Page10Test, OneCycleFromTheHatToTheNextNest) {
  page_10* page = openPage10();
  ASSERT_NE(page->hat, nullptr);
  engine::Sprite* hat = page->hat;
  struct Step {
    double wait;                                  // seconds stepped before the touch
    std::function<engine::Vec2(page_10*)> touch;  // null: no touch
    std::function<void(page_10*)> expect;
    const char* what;
  };
  auto at = [](engine::Vec2 p) { return [p](page_10*) { return p; }; };
  auto onHead = [this](page_10* p) { return head(p); };
  const Step steps[] = {
      {0.0, at({100.f, 100.f}),
       [&](page_10* p) {
         EXPECT_EQ(p->pageState, page_10::kStateBetween);
         EXPECT_EQ(hat->getNumberOfRunningActions(), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/sfx/mole.mp3"), 1u);
       },
       "any touch knocks the hat off"},
      {0.3, at({900.f, 600.f}),
       [&](page_10* p) { EXPECT_EQ(p->pageState, page_10::kStateBetween); },
       "touches in the next second do nothing"},
      {0.8, nullptr,
       [&](page_10* p) {
         EXPECT_EQ(p->pageState, page_10::kStateHair);
         EXPECT_EQ(p->hairKind, page_10::kHairNest);
         ASSERT_NE(p->nestClip, nullptr);
         EXPECT_EQ(p->faceState, 2);
         EXPECT_EQ(playedLike("playEffect(snd/page_10/growing.mp3"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_10/pull_"), 1u);
         EXPECT_TRUE(h().findAllByPicture("img/page/page_10/hat.png").empty());
       },
       "the nest grows 1 s after the knock, the man is surprised"},
      {1.1, nullptr,
       [&](page_10* p) {
         EXPECT_EQ(p->faceState, 3);
         EXPECT_FLOAT_EQ(p->nestClip->getScale(), 1.f);
         EXPECT_EQ(playedLike("playEffect(snd/page_10/voice_2.mp3"), 1u);
       },
       "a second later he is happy and the nest is full size"},
      {0.0, onHead,
       [&](page_10* p) {
         EXPECT_EQ(p->tapCount, 1);
         EXPECT_EQ(copiesInNest(p), 40u);
         EXPECT_TRUE(h().logContains("man touch"));
         EXPECT_EQ(p->bird->getPosition(), p->birdWaiting());
       },
       "a head touch fills the nest"},
      {0.0, onHead, [&](page_10* p) { EXPECT_EQ(p->tapCount, 2); }, "fill 2"},
      {0.0, onHead, [&](page_10* p) { EXPECT_EQ(p->tapCount, 3); }, "fill 3"},
      {0.0, onHead,
       [&](page_10* p) {
         EXPECT_EQ(p->tapCount, 4);
         EXPECT_EQ(p->bird->getNumberOfRunningActions(), 0u);
       },
       "four fills leave the bird waiting"},
      {0.0, onHead,
       [&](page_10* p) {
         EXPECT_EQ(p->tapCount, 5);
         EXPECT_EQ(p->bird->getNumberOfRunningActions(), 2u);  // flapping while it flies in
       },
       "the fifth fill brings the bird"},
      {0.0, [](page_10* p) { return p->bird->getPosition(); },
       [&](page_10* p) { EXPECT_EQ(p->tapCount, 5); }, "a bird on its way is not taken"},
      {2.5, nullptr,
       [&](page_10* p) {
         EXPECT_EQ(p->bird->getPosition(), p->birdLanded());
         EXPECT_EQ(p->bird->getNumberOfRunningActions(), 0u);
         EXPECT_EQ(p->faceState, 1);
       },
       "the bird has landed; the face is back to normal"},
      {0.0, [](page_10* p) { return p->birdLanded(); },
       [&](page_10* p) {
         EXPECT_EQ(p->pageState, page_10::kStateBetween);
         EXPECT_TRUE(p->isBusy);
         EXPECT_EQ(p->tapCount, 0);
         EXPECT_EQ(playedLike("playEffect(snd/page_10/bird_"), 1u);
       },
       "a touch on the landed bird sends it off with the nest"},
      {1.5, nullptr, [&](page_10* p) { EXPECT_EQ(p->bird->getPosition(), p->birdWaiting()); },
       "the bird waits above the screen again"},
      {1.0, onHead, [&](page_10* p) { EXPECT_EQ(p->tapCount, 0); }, "busy: touches do nothing"},
      {3.0, nullptr,
       [&](page_10* p) {
         EXPECT_FALSE(p->isBusy);
         EXPECT_EQ(p->hairKind, page_10::kHairAfro);
         EXPECT_EQ(p->pageState, page_10::kStateHair);
         EXPECT_TRUE(h().findAllByPicture("img/page/page_10/nest.png").empty());
       },
       "5 s after the departure the afro grows"},
      {1.2, at({0.f, 0.f}), [&](page_10* p) { EXPECT_EQ(p->tapCount, 0); },
       "a touch outside the afro and the head does nothing"},
      {0.0, onHead,
       [&](page_10* p) {
         EXPECT_EQ(p->tapCount, 0);
         EXPECT_FALSE(h().logContains("hair touch"));
       },
       "the head wins over the afro"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    h().stepSeconds(s.wait);
    h().clearLog();
    if (s.touch) tapAt(s.touch(page));
    s.expect(page);
    h().clearAudio();
  }

  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const size_t before = drawingCopies();
    tapAt(afroTop(page));
    EXPECT_EQ(page->tapCount, i);
    EXPECT_TRUE(h().logContains("hair touch"));
    EXPECT_EQ(drawingCopies(), before + 7);  // seven falling copies
    EXPECT_EQ(playedLike("playEffect(snd/sfx/sfx_leaves"), 1u);
    h().clearAudio();
    h().stepSeconds(1.6);  // the copies fall and go
  }
  tapAt(afroTop(page));
  EXPECT_EQ(page->pageState, page_10::kStateStart);
  EXPECT_TRUE(page->isBusy);
  EXPECT_EQ(page->tapCount, 0);
  EXPECT_EQ(playedLike("playEffect(snd/page_7/page7_boom2.mp3"), 1u);
  EXPECT_EQ(h().findAll<engine::ParticleSystem>().size(), 2u);
  EXPECT_TRUE(h().findAllByPicture("img/page/page_10/Afro_ani1.png").empty());
  EXPECT_EQ(drawingCopies(), 25u);
  tapAt({100.f, 100.f});  // busy: no hat to knock, nothing happens
  EXPECT_EQ(page->pageState, page_10::kStateStart);
  h().clearAudio();
  h().stepSeconds(5.0);
  EXPECT_EQ(page->pageState, page_10::kStateHair);
  EXPECT_EQ(page->hairKind, page_10::kHairNest);
  EXPECT_FALSE(page->isBusy);
  EXPECT_EQ(drawingCopies(), 0u);  // the burst copies flew off and removed themselves
  // The new nest is announced with two surprised faces, each with its pull sound.
  EXPECT_EQ(playedLike("playEffect(snd/page_10/pull_"), 2u);
  EXPECT_EQ(page->hat, nullptr);
}

TEST_F(Page10Test, LaterFillsReplaceTheCopiesAndFlapAnIdleBird) {
  page_10* page = openPage10();
  growNest(page);
  fill(page, 5);
  EXPECT_EQ(drawingCopies(), 40u);  // replaced, never added up
  h().stepSeconds(1.2);
  h().clearAudio();
  fill(page, 1);
  EXPECT_EQ(page->tapCount, 6);
  EXPECT_EQ(playedLike("playEffect(snd/page_10/bird_"), 1u);
  EXPECT_EQ(page->bird->getNumberOfRunningActions(), 1u);
  fill(page, 1);  // the bird still flaps: no sound, no second flap
  EXPECT_EQ(playedLike("playEffect(snd/page_10/bird_"), 1u);
  EXPECT_EQ(page->bird->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(drawingCopies(), 40u);
  // While it flaps it is not taken.
  tapAt(page->birdLanded());
  EXPECT_EQ(page->pageState, page_10::kStateHair);
}

TEST_F(Page10Test, TheNestLeavesTheLandedBirdFree) {
  // With our pictures the landed bird stands mostly above the nest: a touch on its middle is
  // outside the nest's box, so the bird test is not pre-empted by a fill that makes it flap.
  page_10* page = openPage10();
  growNest(page);
  fill(page, 7);
  h().stepSeconds(1.5);
  const engine::Rect nest = page->nestBox();
  const engine::Rect bird = page->bird->getBoundingBox();
  EXPECT_FALSE(nest.containsPoint(page->birdLanded()));
  EXPECT_GT(bird.getMaxY(), nest.getMaxY() + 50.f);
  tapAt(page->birdLanded());
  EXPECT_EQ(page->pageState, page_10::kStateBetween);
  EXPECT_EQ(page->tapCount, 0);
}

TEST_F(Page10Test, AfroTouchedWhileGrowingKeepsItsScale) {
  page_10* page = openPage10();
  growNest(page);
  fill(page, 5);
  h().stepSeconds(1.2);
  tapAt(page->birdLanded());
  h().stepSeconds(5.0);
  ASSERT_TRUE(stepUntil([&] { return page->hairKind == page_10::kHairAfro; }, 1.0));
  h().stepSeconds(0.7);
  // The afro's right flank, beside the head, is already grown out at this time.
  tapAt({page->visibleSize.width / 2.f + 233.f, 220.f});
  ASSERT_EQ(page->tapCount, 1);
  h().stepSeconds(1.5);
  EXPECT_GT(page->hairSprite->getScale(), 0.f);
  EXPECT_LT(page->hairSprite->getScale(), 2.f);
}

TEST_F(Page10Test, EveryWayOfFindingTheDrawing) {
  struct Row {
    Drawing mode;
    size_t nestCopies;
    size_t fallingCopies;
  };
  for (const Row& row :
       {Row{Drawing::Story, 40, 7}, Row{Drawing::Cloud, 40, 7}, Row{Drawing::None, 0, 0}}) {
    SCOPED_TRACE(pagetest::nameOf(row.mode));
    page_10* page = openPage10(row.mode);
    growAfro(page);
    EXPECT_EQ(page->hairKind, page_10::kHairAfro);
    EXPECT_EQ(page->tapCount, 0);
    tapAt(afroTop(page));
    EXPECT_EQ(page->tapCount, 1);
    EXPECT_EQ(drawingCopies(), row.fallingCopies);
    leaveScene();
  }
}

TEST_F(Page10Test, FillsWithoutAPictureLeaveTheSlotsEmpty) {
  // A fill whose copies cannot be made must not leave the last fill's freed copies in the
  // slots: the fill after it would remove them again.
  page_10* page = openPage10();
  growNest(page);
  fill(page, 1);
  ASSERT_EQ(copiesInNest(page), 40u);
  page->drawingPath = h().writablePath() + "my/gone.png";
  fill(page, 1);
  EXPECT_EQ(copiesInNest(page), 0u);
  EXPECT_EQ(drawingCopies(), 0u);
  fill(page, 2);
  EXPECT_EQ(page->tapCount, 4);
  EXPECT_EQ(copiesInNest(page), 0u);
}

TEST_F(Page10Test, LeavingMidAnimationLeavesNothingRunning) {
  struct Row {
    const char* what;
    std::function<void(page_10*)> reach;
  };
  const Row rows[] = {
      {"hat in flight",
       [&](page_10*) {
         tapAt({100.f, 100.f});
       }},
      {"nest growing",
       [&](page_10* p) {
         tapAt({100.f, 100.f});
         stepUntil([&] { return p->pageState == page_10::kStateHair; }, 1.5);
       }},
      {"bird leaving with the nest",
       [&](page_10* p) {
         growNest(p);
         fill(p, 5);
         h().stepSeconds(1.2);
         tapAt(p->birdLanded());
         h().stepSeconds(0.5);
       }},
      {"afro bursting",
       [&](page_10* p) {
         growAfro(p);
         for (int i = 0; i < 5; ++i) tapAt(afroTop(p));
         h().stepSeconds(0.3);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    page_10* page = openPage10();
    row.reach(page);
    page->retain();
    leaveScene();
    EXPECT_EQ(page_10::sharedpage_10(), nullptr);
    EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(page->getChildren().empty());
    h().stepSeconds(6.0);  // every delay the page had started has passed
    page->release();
  }
}

TEST_F(Page10Test, ScreenshotShowsTheHeadAndTheFilledNest) {
  page_10* page = openPage10();
  growNest(page);
  fill(page, 1);
  h().stepSeconds(1.0);  // the copies have faded in
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  // The head, 100 right of and 150 below its centre (clear of its caption).
  EXPECT_TRUE(near(screenPixel({W / 2.f + 100.f, H / 2.f - 222.f}),
                   pictureColour("img/page/page_10/head_2.png", 290, 70)));
  // Copy 7 of the nest sits at (730, 80) of the nest, right of the head: the white drawing.
  const engine::Rect nest = page->nestBox();
  EXPECT_TRUE(near(screenPixel({nest.getMinX() + 730.f, nest.getMinY() + 80.f}),
                   engine::Color4B(255, 255, 255, 255)));
  // The bird still waits above the screen, the hat has flown: the top right is background.
  EXPECT_TRUE(near(screenPixel({W / 2.f + 300.f, H - 100.f}),
                   pictureColour("img/page/common/page_bg.png", 683 + 300, 384 + 284)));
}

}  // namespace
