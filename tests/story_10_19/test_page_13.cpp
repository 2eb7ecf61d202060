// Story page 13, monkey and plates, driven through the harness: the order in which each plate
// is eaten, the minion and the refill with copies of the drawing, the single watermelon copy,
// the eat points and the monkey's faces, the fat monkey and the "full" sounds, the refill
// without a picture, the three ways of finding the drawing, leaving mid-refill and the layout.

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "LayoutCheck.h"
#include "PageTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_13.h"
#include "story_10_19/page_13_plate.h"

namespace {

using layouttest::expectPlaced;
using pagetest::Drawing;

class Page13Test : public pagetest::StoryPageTest {
 protected:
  page_13* openPage13(Drawing mode = Drawing::Story) {
    page_13* page = open<page_13>(13, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  page_13_plate* plate(int kind) const {
    for (page_13_plate* p : const_cast<Page13Test*>(this)->h().findAll<page_13_plate>()) {
      if (p->fruitKind == kind) return p;
    }
    return nullptr;
  }
  void tapPlate(int kind) { tapAt(plate(kind)->getPosition()); }
  bool shown(const page_13_plate* p, int slot) const {
    return p->pieces[slot] && p->pieces[slot]->isVisible();
  }
  // Empties the watermelon plate `times` times (after its first refill one tap empties it).
  void emptyMelon(int times) {
    for (int i = 0; i < times; ++i) {
      const int taps = plate(3)->plateState == page_13_plate::kSingleCopy ? 1 : 3;
      for (int t = 0; t < taps; ++t) tapPlate(3);
      h().stepSeconds(1.1);
    }
  }
  // Empties plate `kind` with as many taps as its pieces and waits past its refill.
  void emptyPlate(int kind) {
    const page_13_plate* p = plate(kind);
    const int taps = p->plateState == page_13_plate::kSingleCopy ? 1 : p->pieceCount();
    for (int t = 0; t < taps; ++t) tapPlate(kind);
    h().stepSeconds(1.1);
  }
  size_t stops() const {
    const auto calls = audio();
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("stopEffect(", 0) == 0;
    }));
  }
};

TEST_F(Page13Test, PicturesStandWhereTheyShowAndOverlapInOrder) {
  page_13* page = openPage13();
  EXPECT_FALSE(page->isRemoved);
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  expectPlaced({
      {"background", page->background, page, {W / 2.f, H / 2.f}, 0, 1.f, true},
      {"scene",
       h().findByPicture("img/page/page_13/back.png"),
       page,
       {W / 2.f, H / 2.f - 200.f},
       1,
       1.f,
       true},
      {"monkey", page->monkey, page, {W / 2.f, H / 2.f + 100.f}, 5, 0.7f, true},
      {"its mouth", page->monkeyMouth, page->monkey, {217.f, 471.f}, 4, 1.f, false},
      {"fat monkey", page->fatMonkey, page, {W / 2.f, H / 2.f + 100.f}, 5, 0.7f, false},
      {"apple plate", plate(1), page, {W / 2.f - 350.f, 150.f}, 5, 1.f, true},
      {"grape plate", plate(2), page, {W / 2.f, 150.f}, 5, 1.f, true},
      {"watermelon plate", plate(3), page, {W / 2.f + 350.f, 150.f}, 5, 1.f, true},
      {"minion 1", page->minions[0], page, {W / 2.f - 350.f, H / 2.f - 650.f}, 10, 1.5f, false},
      {"minion 2", page->minions[1], page, {W / 2.f, H / 2.f - 650.f}, 10, 1.5f, false},
      {"minion 3", page->minions[2], page, {W / 2.f + 350.f, H / 2.f - 650.f}, 10, 1.5f, false},
  });
  removeLayerHolding(page);
}

TEST_F(Page13Test, EachPlateStartsWithItsPiecesAndRefillsWithItsCopies) {
  page_13* page = openPage13();
  struct Piece {
    int kind;
    int slot;
    const char* picture;  // null: a copy of the drawing
    engine::Vec2 at;
    int z;
    float scale;
  };
  auto check = [&](const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
      SCOPED_TRACE(::testing::Message() << "plate " << piece.kind << " slot " << piece.slot);
      engine::Sprite* sprite = plate(piece.kind)->pieces[piece.slot];
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->getParent(), plate(piece.kind));
      if (piece.picture) {
        EXPECT_EQ(sprite->getResourceName(), std::string("img/page/page_13/") + piece.picture);
      }
      EXPECT_EQ(sprite->getPosition(), piece.at);
      EXPECT_EQ(sprite->getLocalZOrder(), piece.z);
      EXPECT_FLOAT_EQ(sprite->getScale(), piece.scale);
      EXPECT_TRUE(sprite->isVisible());
    }
  };
  check({
      {1, 1, "apple back_left.png", {100.f, 100.f}, 1, 1.f},
      {1, 2, "apple_1.png", {160.f, 100.f}, 3, 1.f},
      {1, 3, "apple back_right.png", {250.f, 100.f}, 2, 1.f},
      {2, 1, "grape_1.png", {100.f, 80.f}, 1, 0.7f},
      {2, 2, "grape_1.png", {130.f, 60.f}, 1, 0.8f},
      {2, 3, "grape_1.png", {150.f, 100.f}, 1, 0.9f},
      {2, 4, "grape_1.png", {170.f, 60.f}, 1, 1.f},
      {2, 5, "grape_1.png", {220.f, 60.f}, 1, 1.f},
      {2, 6, "grape_1.png", {205.f, 110.f}, 1, 1.f},
      {3, 1, "wartermellon_1.png", {170.f, 100.f}, 3, 1.f},
      {3, 2, "wartermellon_2.png", {170.f, 100.f}, 2, 1.f},
      {3, 3, "wartermellon_3.png", {170.f, 100.f}, 1, 1.f},
  });
  EXPECT_EQ(plate(2)->grapeStem->getPosition(), engine::Vec2(210.f, 100.f));
  EXPECT_EQ(plate(2)->grapeStem->getLocalZOrder(), 1);
  for (int kind = 1; kind <= 3; ++kind) emptyPlate(kind);
  EXPECT_EQ(page->eatPoint, 3);
  check({
      {1, 1, nullptr, {100.f, 100.f}, 1, 0.5f},
      {1, 2, nullptr, {160.f, 100.f}, 3, 0.5f},
      {1, 3, nullptr, {250.f, 100.f}, 2, 0.5f},
      {2, 1, nullptr, {100.f, 80.f}, 1, 0.3f},
      {2, 2, nullptr, {130.f, 60.f}, 1, 0.3f},
      {2, 3, nullptr, {150.f, 100.f}, 1, 0.3f},
      {2, 4, nullptr, {170.f, 60.f}, 1, 0.35f},
      {2, 5, nullptr, {220.f, 60.f}, 1, 0.35f},
      {2, 6, nullptr, {205.f, 110.f}, 1, 0.35f},
      {3, 1, nullptr, {170.f, 130.f}, 3, 1.f},
  });
  EXPECT_EQ(drawingCopies(), 10u);
}

TEST_F(Page13Test, TheApplePlateFromFirstBiteToRefill) {
  page_13* page = openPage13();
  page_13_plate* apples = plate(1);
  ASSERT_NE(apples, nullptr);
  runTimeline({
      {0.0, "the first bite takes the front piece", [&] { tapPlate(1); },
       [&] {
         EXPECT_FALSE(shown(apples, 2));
         EXPECT_TRUE(shown(apples, 1));
         EXPECT_TRUE(shown(apples, 3));
         EXPECT_TRUE(page->monkeyMouth->isVisible());
         EXPECT_EQ(playedLike("playEffect(snd/page_13/eat_"), 1u);
       }},
      {0.7, "after the chew the mouth overlay goes", nullptr,
       [&] { EXPECT_FALSE(page->monkeyMouth->isVisible()); }},
      {0.8, "then the left piece", [&] { tapPlate(1); },
       [&] {
         EXPECT_FALSE(shown(apples, 1));
         EXPECT_TRUE(shown(apples, 3));
       }},
      {0.9, "then the right piece; the minion pops up", [&] { tapPlate(1); },
       [&] {
         EXPECT_FALSE(shown(apples, 3));
         EXPECT_EQ(apples->plateState, page_13_plate::kWaiting);
         for (engine::Sprite* m : page->minions) EXPECT_TRUE(m->isVisible());
         EXPECT_EQ(page->minions[0]->getNumberOfRunningActions(), 2u);
         EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
       }},
      {0.97, "it waves: its first frame", nullptr,
       [&] { EXPECT_TRUE(showsFrame(page->minions[0], "animal_1.png")); }},
      {1.0, "a tap while the refill is pending does nothing", [&] { tapPlate(1); },
       [&] { EXPECT_EQ(playedLike("playEffect(snd/page_13/eat_"), 3u); }},
      {1.12, "its second frame 0.15 s later", nullptr,
       [&] { EXPECT_TRUE(showsFrame(page->minions[0], "animal_2.png")); }},
      {1.28, "it is up below its plate after 0.35 s", nullptr,
       [&] {
         EXPECT_EQ(page->minions[0]->getPosition(),
                   engine::Vec2(page->minionX(1), page->visibleSize.height / 2.f - 250.f));
       }},
      {1.4, "the refill puts three copies of the drawing on the plate", nullptr,
       [&] {
         EXPECT_EQ(page->eatPoint, 1);
         EXPECT_EQ(apples->plateState, page_13_plate::kEating);
         EXPECT_EQ(apples->eatenCount, 0);
         EXPECT_EQ(drawingCopies(), 3u);
         EXPECT_FLOAT_EQ(apples->pieces[1]->getScale(), 0.5f);
         EXPECT_TRUE(h().findAllByPicture("img/page/page_13/apple_1.png").empty());
       }},
      {1.45, "the last chew runs on: the one it cut short does not end it", nullptr,
       [&] { EXPECT_TRUE(page->monkeyMouth->isVisible()); }},
      {1.6, "it stays up for 0.4 s", nullptr,
       [&] {
         EXPECT_EQ(page->minions[0]->getPositionY(), page->visibleSize.height / 2.f - 250.f);
       }},
      {1.74, "then drops back in 0.15 s", nullptr,
       [&] {
         EXPECT_NEAR(page->minions[0]->getPositionY(), page->visibleSize.height / 2.f - 450.f,
                     40.f);
       }},
      {1.9, "the minion is back below, still waving", nullptr,
       [&] {
         EXPECT_EQ(page->minions[0]->getPosition(),
                   engine::Vec2(page->minionX(1), page->visibleSize.height / 2.f - 650.f));
         EXPECT_TRUE(page->minions[0]->isVisible());
         EXPECT_EQ(page->minions[0]->getNumberOfRunningActions(), 1u);
       }},
  });
}

TEST_F(Page13Test, EachEmptiedPlateBringsUpItsOwnMinion) {
  for (int kind = 1; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    page_13* page = openPage13();
    for (int t = 0; t < plate(kind)->pieceCount(); ++t) tapPlate(kind);
    for (int m = 1; m <= 3; ++m) {
      EXPECT_TRUE(page->minions[m - 1]->isVisible());
      EXPECT_EQ(page->minions[m - 1]->getNumberOfRunningActions(), m == kind ? 2u : 0u) << m;
    }
    if (kind == 3) {
      // The single copy of a refilled watermelon plate goes at one tap, with a chew, and
      // brings the minion up again.
      h().stepSeconds(1.1);
      ASSERT_EQ(plate(3)->plateState, page_13_plate::kSingleCopy);
      page->minions[2]->stopAllActions();
      h().clearAudio();
      tapPlate(3);
      EXPECT_EQ(playedLike("playEffect(snd/page_13/eat_"), 1u);
      EXPECT_TRUE(page->monkeyMouth->isVisible());
      EXPECT_EQ(page->minions[2]->getNumberOfRunningActions(), 2u);
      EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
    }
    leaveScene();
  }
}

TEST_F(Page13Test, GrapesAndWatermelonAreEatenInSlotOrder) {
  openPage13();
  page_13_plate* grapes = plate(2);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    tapPlate(2);
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(shown(grapes, s), s > n) << s;
    EXPECT_EQ(grapes->grapeStem->isVisible(), n < 6);
  }
  h().stepSeconds(0.5);
  EXPECT_EQ(drawingCopies(), 6u);
  EXPECT_TRUE(grapes->grapeStem->isVisible());
  EXPECT_FLOAT_EQ(grapes->pieces[6]->getScale(), 0.35f);

  page_13_plate* melon = plate(3);
  for (int n = 1; n <= 3; ++n) {
    tapPlate(3);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(shown(melon, s), s > n) << n << "/" << s;
  }
  h().stepSeconds(0.5);
  EXPECT_EQ(melon->plateState, page_13_plate::kSingleCopy);
  EXPECT_EQ(drawingCopies(), 7u);  // exactly one copy on the watermelon plate
  tapPlate(3);
  EXPECT_EQ(melon->plateState, page_13_plate::kWaiting);
  EXPECT_FALSE(shown(melon, 1));
  h().stepSeconds(0.5);
  EXPECT_EQ(melon->plateState, page_13_plate::kWaiting);  // 1 s after a single copy
  h().stepSeconds(0.6);
  EXPECT_EQ(melon->plateState, page_13_plate::kSingleCopy);
}

TEST_F(Page13Test, EatPointsChangeTheChewAndFinallyTheMonkey) {
  page_13* page = openPage13();
  struct Row {
    int eatPoint;
    bool faceStays;  // the mouth overlay still shows after the chew
    bool fullChew;   // the second chew animation (ends on its second frame)
  };
  const Row rows[] = {
      {0, false, false}, {4, false, false}, {5, false, true}, {6, true, true}, {14, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.eatPoint);
    page->eatPoint = row.eatPoint;
    page->setEat();
    // Frames of 0.15 s, twice over: 3 then 4, or 3 then 2.
    const char* second = row.fullChew ? "monky_2.png" : "monky_4.png";
    const char* frames[4] = {"monky_3.png", second, "monky_3.png", second};
    const int due[4] = {4, 13, 22, 31};
    for (int k = 0, at = 0; k < 4; at = due[k], ++k) {
      h().step(due[k] - at);
      EXPECT_TRUE(showsFrame(page->monkeyMouth, frames[k])) << k;
    }
    h().stepSeconds(0.7 - 31 / 60.0);
    EXPECT_EQ(page->monkeyMouth->isVisible(), row.faceStays);
    EXPECT_EQ(h().findByFrameName("monky_2.png") == page->monkeyMouth, row.fullChew);
  }
  page->eatPoint = 0;
  h().clearAudio();
  emptyMelon(14);
  EXPECT_EQ(page->eatPoint, 14);
  EXPECT_TRUE(page->monkey->isVisible());
  EXPECT_FALSE(page->fatMonkey->isVisible());
  EXPECT_EQ(numbersPlayed(audio(), "snd/page_13/eat_"), (std::set<int>{1, 2, 3}));
  // Before 15 points the monkey's place says nothing of being full.
  tapAt(page->fatMonkey->getPosition());
  EXPECT_EQ(playedLike("playEffect(snd/page_13/full_"), 0u);
  // The fifteenth emptied plate swaps the monkeys 1 s after its single copy went.
  tapPlate(3);
  h().stepSeconds(0.9);
  EXPECT_TRUE(page->monkey->isVisible());
  EXPECT_FALSE(page->fatMonkey->isVisible());
  h().stepSeconds(0.2);
  EXPECT_EQ(page->eatPoint, 15);
  EXPECT_FALSE(page->monkey->isVisible());
  EXPECT_TRUE(page->fatMonkey->isVisible());
  // Every chew stopped the sound before it.
  EXPECT_EQ(stops(), static_cast<size_t>(playedLike("playEffect(snd/page_13/eat_")));

  h().clearAudio();
  tapAt({30.f, 400.f});  // far from everything: each plate says the monkey is full
  EXPECT_EQ(playedLike("playEffect(snd/page_13/full_"), 3u);
  EXPECT_EQ(playedLike("playEffect(snd/page_13/eat_"), 0u);
  h().clearAudio();
  tapAt(page->fatMonkey->getPosition());
  EXPECT_EQ(playedLike("playEffect(snd/page_13/full_"), 4u);
  EXPECT_EQ(page->eatPoint, 15);
  // A touch on a plate when the monkey is full feeds nothing.
  h().clearAudio();
  tapPlate(1);
  EXPECT_EQ(playedLike("playEffect(snd/page_13/full_"), 3u);
  EXPECT_EQ(playedLike("playEffect(snd/page_13/eat_"), 0u);
  EXPECT_EQ(plate(1)->eatenCount, 0);
  // Each "full" sound, the three plates' and then the fat monkey's own, stops the one that
  // sound's source played before; each source picks its own of the two.
  std::set<int> plates, monkey;
  for (int i = 0; i < 8; ++i) {
    h().clearAudio();
    tapAt(page->fatMonkey->getPosition());
    const std::vector<std::string> calls = audio();
    ASSERT_EQ(calls.size(), 8u);
    for (size_t c = 0; c < calls.size(); c += 2) {
      EXPECT_EQ(calls[c].rfind("stopEffect(", 0), 0u) << calls[c];
      for (int n : numbersPlayed({calls[c + 1]}, "snd/page_13/full_")) {
        (c < 6 ? plates : monkey).insert(n);
      }
    }
  }
  EXPECT_EQ(plates, (std::set<int>{1, 2}));
  EXPECT_EQ(monkey, (std::set<int>{1, 2}));
}

TEST_F(Page13Test, ARefillWithoutAPictureLeavesTheSlotsEmpty) {
  // The apple refill removes the pieces before it makes the copies: a copy that cannot be made
  // must leave an empty slot, not the removed piece, or the next refill removes it again.
  page_13* page = openPage13();
  page_13_plate* apples = plate(1);
  for (int i = 0; i < 3; ++i) tapPlate(1);
  h().stepSeconds(0.5);
  ASSERT_EQ(drawingCopies(), 3u);
  page->drawingPath = h().writablePath() + "my/gone.png";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 3; ++i) tapPlate(1);
    h().stepSeconds(0.5);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(apples->pieces[s], nullptr) << s;
    EXPECT_EQ(drawingCopies(), 0u);
  }
  EXPECT_EQ(page->eatPoint, 3);  // an empty plate still counts and is refilled
}

TEST_F(Page13Test, EveryWayOfFindingTheDrawing) {
  struct Row {
    Drawing mode;
    size_t copies;
  };
  for (const Row& row : {Row{Drawing::Story, 3}, Row{Drawing::Cloud, 3}, Row{Drawing::None, 0}}) {
    SCOPED_TRACE(pagetest::nameOf(row.mode));
    page_13* page = openPage13(row.mode);
    for (int i = 0; i < 3; ++i) tapPlate(1);
    h().stepSeconds(0.5);
    EXPECT_EQ(drawingCopies(), row.copies);
    EXPECT_EQ(page->eatPoint, 1);
    h().clearAudio();
    for (int i = 0; i < 3; ++i) tapPlate(1);  // a plate without copies is eaten all the same
    EXPECT_EQ(playedLike("playEffect(snd/page_13/eat_"), 3u);
    h().stepSeconds(0.5);
    EXPECT_EQ(page->eatPoint, 2);
    leaveScene();
  }
}

TEST_F(Page13Test, LeavingMidRefillLeavesNothingRunning) {
  for (double wait : {0.1, 0.3, 0.6}) {
    SCOPED_TRACE(wait);
    page_13* page = openPage13();
    for (int i = 0; i < 3; ++i) tapPlate(3);
    h().stepSeconds(wait);
    page->retain();
    leaveScene();
    EXPECT_EQ(page_13::sharedpage_13(), nullptr);
    EXPECT_TRUE(page->getChildren().empty());
    EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
    h().stepSeconds(1.5);
    EXPECT_TRUE(h().findAll<page_13_plate>().empty());
    page->release();
  }
}

TEST_F(Page13Test, ScreenshotShowsTheMonkeyThePlatesAndTheCopies) {
  page_13* page = openPage13();
  {
    auto screen = screenshot();
    EXPECT_TRUE(showsPicture(*screen, page->monkey, {220.f, 100.f}));
    for (int kind = 1; kind <= 3; ++kind) {
      EXPECT_TRUE(showsPicture(*screen, plate(kind), {30.f, 20.f})) << kind;
    }
    EXPECT_TRUE(showsPicture(*screen, plate(1)->pieces[2], {50.f, 15.f}));
  }
  for (int i = 0; i < 3; ++i) tapPlate(1);
  h().stepSeconds(1.1);  // the refill is in and the minion back below
  auto screen = screenshot();
  // The front copy of the drawing where the front apple was.
  const engine::Vec2 front = plate(1)->convertToWorldSpace({160.f, 100.f});
  EXPECT_TRUE(showsColour(*screen, front, {255, 255, 255}));
}

}  // namespace
