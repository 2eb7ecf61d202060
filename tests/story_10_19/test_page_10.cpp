// Story page 10, hat, hair and bird, driven through the harness: the whole cycle from the hat
// to the afro burst and the next nest, the nest fills, the bird's landing and departure, the
// afro's touches, the three ways of finding the drawing, leaving mid-animation and the layout.

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "LayoutCheck.h"
#include "PageTestSupport.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_10_19/page_10.h"
#include "story_1_9/UniformDraw.h"

namespace {

using layouttest::expectPlaced;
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

TEST_F(Page10Test, PicturesStandWhereTheyShowAndOverlapInOrder) {
  page_10* page = openPage10();
  EXPECT_FALSE(page->isRemoved);
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  expectPlaced({
      {"background", page->background, nullptr, {W / 2.f, H / 2.f}, 0},
      {"bird above the screen", page->bird, nullptr, {W / 2.f + 300.f, H / 2.f + 610.f}, 9},
      {"head", page->headSprite, nullptr, {W / 2.f, H / 2.f - 72.f}, 12},
      {"hat over the head", page->hat, nullptr, {W / 2.f - 5.f, H / 2.f + 120.f}, 15},
  });
  growNest(page);
  expectPlaced({
      {"nest behind the head", page->nestClip, nullptr, {W / 2.f - 20.f, H / 2.f + 53.f}, 10},
      {"surprised head", page->headSprite, nullptr, {W / 2.f, H / 2.f - 72.f}, 12},
  });
  fill(page, 5);
  h().stepSeconds(1.3);
  tapAt(page->birdLanded());
  h().stepSeconds(6.2);
  ASSERT_EQ(page->hairKind, page_10::kHairAfro);
  expectPlaced(
      {{"afro behind the head", page->hairSprite, nullptr, {W / 2.f + 13.f, H / 2.f - 200.f}, 11}});
  EXPECT_EQ(page->hairSprite->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
  removeLayerHolding(page);
}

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
      {0.2, nullptr,
       [&](page_10* p) {
         // Mid-flight: it has moved and turned by the same share of (700, 300) and 160 degrees.
         const engine::Vec2 moved =
             hat->getPosition() -
             engine::Vec2(p->visibleSize.width / 2.f - 5.f, p->visibleSize.height / 2.f + 120.f);
         const float share = hat->getRotation() / 160.f;
         EXPECT_GT(share, 0.5f);
         EXPECT_LT(share, 0.75f);
         EXPECT_NEAR(moved.x / 700.f, share, 0.01f);
         EXPECT_NEAR(moved.y / 300.f, share, 0.01f);
       },
       "the hat flies off to the upper right, turning, over 0.35 s"},
      {0.1, at({900.f, 600.f}),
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
      {0.75, nullptr, [&](page_10* p) { EXPECT_EQ(p->faceState, 2); },
       "still surprised just before the second has passed"},
      {0.35, nullptr,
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
      {0.13, nullptr, [&](page_10* p) { EXPECT_TRUE(showsFrame(p->bird, "bird_3.png")); },
       "its wings beat: the second frame from 0.15 s"},
      {0.15, nullptr, [&](page_10* p) { EXPECT_TRUE(showsFrame(p->bird, "bird_2.png")); },
       "and the first again from 0.3 s"},
      {0.6, nullptr,
       [&](page_10* p) {
         EXPECT_GT(p->bird->getPositionY(), p->birdLanded().y + 5.f);
         EXPECT_EQ(p->bird->getNumberOfRunningActions(), 2u);
       },
       "it is still flying in just before 1 s"},
      {0.15, nullptr,
       [&](page_10* p) {
         EXPECT_EQ(p->bird->getPosition(), p->birdLanded());
         EXPECT_EQ(p->bird->getNumberOfRunningActions(), 1u);
       },
       "landed at 1 s, it beats its wings until four beats have passed"},
      {0.15, nullptr, [&](page_10* p) { EXPECT_EQ(p->bird->getNumberOfRunningActions(), 0u); },
       "after four beats (1.2 s) it sits still"},
      {1.32, nullptr,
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
      {0.5, nullptr,
       [&](page_10* p) {
         // The bird rises 400 in 1 s, the nest moves by (2, 800) in 2 s: the same speed up.
         const float share = (p->bird->getPositionY() - p->birdLanded().y) / 400.f;
         EXPECT_GT(share, 0.45f);
         EXPECT_LT(share, 0.6f);
         const engine::Vec2 nest = h().findFirst<engine::ClippingNode>()->getPosition();
         const float W = p->visibleSize.width, H = p->visibleSize.height;
         EXPECT_NEAR((nest.x - (W / 2.f - 20.f)) / 2.f, share / 2.f, 0.01f);
         EXPECT_NEAR((nest.y - (H / 2.f + 53.f)) / 800.f, share / 2.f, 0.01f);
       },
       "halfway: the bird has risen half its 400, the nest a quarter of its 800"},
      {0.6, nullptr,
       [&](page_10* p) {
         EXPECT_EQ(p->bird->getPosition(), p->birdWaiting());
         EXPECT_EQ(p->bird->getNumberOfRunningActions(), 1u);
       },
       "after 1 s it is back at its waiting place, its four wing beats not yet done"},
      {0.4, nullptr,
       [&](page_10* p) {
         EXPECT_EQ(p->bird->getPosition(), p->birdWaiting());
         EXPECT_EQ(p->faceState, 2);
       },
       "the bird waits above the screen again; the man is still surprised"},
      {1.0, onHead,
       [&](page_10* p) {
         EXPECT_EQ(p->tapCount, 0);
         EXPECT_EQ(p->faceState, 1);
       },
       "busy: touches do nothing; 2 s after the departure the face is normal"},
      {2.4, nullptr,
       [&](page_10* p) {
         EXPECT_TRUE(p->isBusy);
         EXPECT_EQ(p->pageState, page_10::kStateBetween);
       },
       "just before 5 s nothing has grown"},
      {0.2, nullptr,
       [&](page_10* p) {
         EXPECT_FALSE(p->isBusy);
         EXPECT_EQ(p->hairKind, page_10::kHairAfro);
         EXPECT_EQ(p->pageState, page_10::kStateHair);
         EXPECT_TRUE(h().findAllByPicture("img/page/page_10/nest.png").empty());
         EXPECT_EQ(p->faceState, 2);
         EXPECT_EQ(playedLike("playEffect(snd/page_10/growing.mp3"), 1u);
       },
       "5 s after the departure the afro grows"},
      {0.75, nullptr, [&](page_10* p) { EXPECT_EQ(p->faceState, 2); },
       "still surprised just before the second has passed"},
      {0.3, nullptr,
       [&](page_10* p) {
         EXPECT_FLOAT_EQ(p->hairSprite->getScale(), 2.f);
         EXPECT_EQ(p->faceState, 3);
         EXPECT_EQ(playedLike("playEffect(snd/page_10/voice_2.mp3"), 1u);
       },
       "a second after it began the afro is full size and the man happy"},
      {0.2, at({0.f, 0.f}), [&](page_10* p) { EXPECT_EQ(p->tapCount, 0); },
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
    keepAudio();
  }

  // Afro touches 1 to 4: the third and the fourth only 0.5 s apart.
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const size_t before = drawingCopies();
    tapAt(afroTop(page));
    EXPECT_EQ(page->tapCount, i);
    EXPECT_TRUE(h().logContains("hair touch"));
    EXPECT_EQ(drawingCopies(), before + 7);  // seven falling copies
    EXPECT_EQ(playedLike("playEffect(snd/sfx/sfx_leaves"), 1u);
    // A surprised man is not surprised again: no second pull sound.
    EXPECT_EQ(playedLike("playEffect(snd/page_10/pull_"), i == 4 ? 0u : 1u);
    EXPECT_EQ(page->faceState, 2);
    keepAudio();
    // The afro shakes through its three frames, 0.15 s each, and shows its own picture again.
    h().stepSeconds(0.05);
    EXPECT_TRUE(showsFrame(page->hairSprite, "Afro_ani1.png"));
    h().stepSeconds(0.15);
    EXPECT_TRUE(showsFrame(page->hairSprite, "Afro_ani2.png"));
    h().stepSeconds(0.15);
    EXPECT_TRUE(showsFrame(page->hairSprite, "Afro_ani3.png"));
    if (i == 3) {
      h().stepSeconds(0.1);
      continue;
    }
    h().stepSeconds(0.25);
    EXPECT_FALSE(showsFrame(page->hairSprite, "Afro_ani3.png"));
    EXPECT_EQ(h().findByPicture("img/page/page_10/Afro_ani1.png"), page->hairSprite);
    if (i < 3) {
      h().stepSeconds(0.3);
      EXPECT_EQ(page->faceState, 2);  // the face comes back 1 s after the touch
      h().stepSeconds(0.2);
      EXPECT_EQ(page->faceState, 1);
    } else {
      h().stepSeconds(0.5);
    }
    h().stepSeconds(0.6);  // the copies fall and go
  }
  tapAt(afroTop(page));
  EXPECT_EQ(page->pageState, page_10::kStateStart);
  EXPECT_TRUE(page->isBusy);
  EXPECT_EQ(page->tapCount, 0);
  EXPECT_EQ(playedLike("playEffect(snd/page_7/page7_boom2.mp3"), 1u);
  {
    const float W = page->visibleSize.width, H = page->visibleSize.height;
    std::set<std::pair<float, float>> at;
    for (engine::ParticleSystem* burst : h().findAll<engine::ParticleSystem>()) {
      at.insert({burst->getPositionX(), burst->getPositionY()});
      EXPECT_FLOAT_EQ(burst->getScale(), 1.5f);
      EXPECT_EQ(burst->getLocalZOrder(), 15);
    }
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{W / 2.f - 150.f, H / 2.f + 250.f},
                                                     {W / 2.f + 100.f, H / 2.f + 50.f}}));
  }
  EXPECT_TRUE(h().findAllByPicture("img/page/page_10/Afro_ani1.png").empty());
  EXPECT_EQ(drawingCopies(), 25u);
  keepAudio();
  tapAt({100.f, 100.f});  // busy: no hat to knock, nothing happens
  EXPECT_EQ(page->pageState, page_10::kStateStart);
  h().clearAudio();
  h().stepSeconds(1.85);
  EXPECT_EQ(page->faceState, 2);
  h().stepSeconds(0.2);
  EXPECT_EQ(page->faceState, 1);  // 2 s after the burst
  h().stepSeconds(2.8);
  EXPECT_EQ(page->pageState, page_10::kStateStart);
  EXPECT_EQ(page->nestClip, nullptr);
  h().stepSeconds(0.2);
  EXPECT_EQ(page->pageState, page_10::kStateHair);  // 5 s after the burst
  EXPECT_EQ(page->hairKind, page_10::kHairNest);
  EXPECT_FALSE(page->isBusy);
  EXPECT_EQ(drawingCopies(), 0u);  // the burst copies flew off and removed themselves
  // The new nest is announced with two surprised faces, each with its pull sound.
  EXPECT_EQ(playedLike("playEffect(snd/page_10/pull_"), 2u);
  EXPECT_EQ(page->hat, nullptr);
  keepAudio();
  // Over the cycle the variant sounds came in all their kinds.
  EXPECT_EQ(heardNumbers("snd/page_10/pull_"), (std::set<int>{1, 2}));
  EXPECT_EQ(heardNumbers("snd/sfx/sfx_leaves"), (std::set<int>{1, 2}));
}

TEST_F(Page10Test, NestAndAfroGrowPastTheirSizeAndSettle) {
  page_10* page = openPage10();
  tapAt({100.f, 100.f});
  ASSERT_TRUE(stepUntil([&] { return page->nestClip != nullptr; }, 1.5));
  EXPECT_FLOAT_EQ(page->nestClip->getScale(), 0.f);
  Peak peak = peakOver([&] { return page->nestClip->getScale(); }, 1.2);
  EXPECT_NEAR(peak.value, 1.1f, 0.02f);
  EXPECT_NEAR(peak.at, 0.85, 0.04);
  EXPECT_FLOAT_EQ(page->nestClip->getScale(), 1.f);

  fill(page, 5);
  h().stepSeconds(1.3);
  tapAt(page->birdLanded());
  ASSERT_TRUE(stepUntil([&] { return page->hairKind == page_10::kHairAfro; }, 5.5));
  EXPECT_FLOAT_EQ(page->hairSprite->getScale(), 0.f);
  peak = peakOver([&] { return page->hairSprite->getScale(); }, 1.2);
  EXPECT_NEAR(peak.value, 2.1f, 0.04f);
  EXPECT_NEAR(peak.at, 0.85, 0.04);
  EXPECT_FLOAT_EQ(page->hairSprite->getScale(), 2.f);
}

TEST_F(Page10Test, WhereATouchFillsTheNest) {
  struct Row {
    const char* what;
    std::function<engine::Vec2(page_10*)> where;
    bool onHead;
    bool onNest;
  };
  const Row rows[] = {
      {"the chin, below the nest",
       [&](page_10* p) { return head(p) - engine::Vec2(0.f, 150.f); }, true, false},
      {"the forehead under the nest", [&](page_10* p) { return head(p); }, true, true},
      {"the nest's left part, beside the head",
       [](page_10* p) { return p->nestBox().origin + engine::Vec2(60.f, 150.f); }, false, true},
      {"the nest's right part, beside the head",
       [](page_10* p) {
         return engine::Vec2(p->nestBox().getMaxX() - 60.f, p->nestBox().getMaxY() - 60.f);
       },
       false, true},
      {"the lower left corner, outside both", [](page_10*) { return engine::Vec2(30.f, 30.f); },
       false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    page_10* page = openPage10();
    growNest(page);
    const engine::Vec2 p = row.where(page);
    ASSERT_EQ(page->headSprite->getBoundingBox().containsPoint(p), row.onHead);
    ASSERT_EQ(page->nestBox().containsPoint(p), row.onNest);
    tapAt(p);
    const bool fills = row.onHead || row.onNest;
    EXPECT_EQ(page->tapCount, fills ? 1 : 0);
    EXPECT_EQ(copiesInNest(page), fills ? 40u : 0u);
    leaveScene();
  }
}

TEST_F(Page10Test, AFillLaysFortyCopiesInRowsOfEightThatFadeInOneAfterAnother) {
  page_10* page = openPage10();
  growNest(page);
  fill(page, 1);
  // Slots in the nest picture's own coordinates: 90 apart, 8 to a row, from (100, 80).
  struct Slot {
    int i;
    engine::Vec2 at;
  };
  for (const Slot& slot : {Slot{0, {100.f, 80.f}}, Slot{7, {730.f, 80.f}}, Slot{8, {100.f, 170.f}},
                           Slot{21, {550.f, 260.f}}, Slot{39, {730.f, 440.f}}}) {
    SCOPED_TRACE(slot.i);
    engine::Sprite* copy = page->nestDrawings[slot.i];
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), page->hairSprite);
    EXPECT_EQ(copy->getPosition(), slot.at);
    EXPECT_EQ(copy->getLocalZOrder(), 11);
    EXPECT_FLOAT_EQ(copy->getScale(), 1.f);
  }
  std::set<float> turns;
  for (engine::Sprite* copy : page->nestDrawings) {
    EXPECT_GE(copy->getRotation(), 0.f);
    EXPECT_LT(copy->getRotation(), 360.f);
    turns.insert(copy->getRotation());
  }
  EXPECT_GT(turns.size(), 30u);  // each copy turned its own way
  // Copy i waits 0.01 i s, then fades in over 0.5 s (the fill came 2 frames ago).
  h().stepSeconds(0.25);
  EXPECT_NEAR(page->nestDrawings[0]->getOpacity(), 255 * 0.283 / 0.5, 10);
  EXPECT_NEAR(page->nestDrawings[20]->getOpacity(), 255 * 0.083 / 0.5, 10);
  EXPECT_EQ(page->nestDrawings[39]->getOpacity(), 0);
  h().stepSeconds(0.3);
  EXPECT_EQ(page->nestDrawings[0]->getOpacity(), 255);
  EXPECT_NEAR(page->nestDrawings[39]->getOpacity(), 255 * 0.193 / 0.5, 10);
  h().stepSeconds(0.4);
  EXPECT_EQ(page->nestDrawings[39]->getOpacity(), 255);
}

TEST_F(Page10Test, FallingAndBurstingCopiesFlyAsTheirDrawsSay) {
  // Every copy draws from a generator of its own; with one seed for all, all draw alike, and a
  // generator of the same seed tells the values.
  UniformDraw::setSeedSource([] { return 20240u; });
  UniformDraw draws;
  const int a = draws(-500, 500);
  const int b = draws(-800, 800);
  UniformDraw burstDraws;
  const int x = burstDraws(-300, 300);
  const int y = burstDraws(-100, 300);
  page_10* page = openPage10();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  growAfro(page);
  const engine::Vec2 p = afroTop(page);
  tapAt(p);
  std::vector<engine::Node*> falling = h().findAllByPicture(drawingFile_);
  ASSERT_EQ(falling.size(), 7u);
  // Half way through their 1.5 s: moved by half of (-a, -900), turned by half of b.
  h().stepSeconds(0.75 - 2 / 60.0);
  for (engine::Node* copy : falling) {
    const float share = (p.y - copy->getPositionY()) / 900.f;
    EXPECT_NEAR(share, 0.5f, 0.025f);
    EXPECT_NEAR(copy->getPositionX(), p.x - a * share, 0.5f);
    EXPECT_NEAR(copy->getRotation(), b * share, 0.5f);
    EXPECT_FLOAT_EQ(copy->getScale(), 0.5f);
    EXPECT_EQ(copy->getLocalZOrder(), 15);
  }
  h().stepSeconds(0.8);
  EXPECT_EQ(drawingCopies(), 0u);

  for (int i = 2; i <= 5; ++i) {
    h().stepSeconds(1.6);  // the copies of the touch before have gone
    tapAt(p);
  }
  ASSERT_EQ(page->pageState, page_10::kStateStart);
  std::vector<engine::Node*> burst = h().findAllByPicture(drawingFile_);
  ASSERT_EQ(burst.size(), 25u);
  struct Flight {
    engine::Vec2 move;
    float turn;
    double seconds;
  };
  const Flight flights[4] = {{{900.f, 500.f}, 360.f, 1.0},
                             {{-900.f, 500.f}, -360.f, 1.1},
                             {{900.f, -500.f}, 360.f, 1.3},
                             {{-900.f, -500.f}, -360.f, 1.2}};
  const engine::Vec2 from(W / 2.f + x, H / 2.f + y);
  for (engine::Node* copy : burst) {
    EXPECT_FLOAT_EQ(copy->getScale(), 0.5f);
    EXPECT_EQ(copy->getLocalZOrder(), 15);
  }
  // They all start at (W/2 + x, H/2 + y); after 0.5 s each has gone 0.5 / duration of one
  // row's flight.
  h().stepSeconds(0.5 - 2 / 60.0);
  std::set<int> seen;
  for (engine::Node* copy : burst) {
    const engine::Vec2 moved = copy->getPosition() - from;
    int row = -1;
    for (int d = 0; d < 4; ++d) {
      const float share = moved.x / flights[d].move.x;
      if (share > 0.f && std::abs(moved.y - flights[d].move.y * share) < 1.f &&
          std::abs(copy->getRotation() - flights[d].turn * share) < 1.f &&
          std::abs(share - 0.5 / flights[d].seconds) < 0.02) {
        row = d;
      }
    }
    EXPECT_NE(row, -1) << "moved (" << moved.x << ", " << moved.y << ") turned "
                       << copy->getRotation();
    seen.insert(row);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  h().stepSeconds(0.85);  // 1.35 s: every flight is over and each copy removed itself
  EXPECT_EQ(drawingCopies(), 0u);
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
  // Two beats of 0.3 s: still flapping before 0.6 s after the fill, idle after.
  h().stepSeconds(0.45);
  EXPECT_EQ(page->bird->getNumberOfRunningActions(), 1u);
  h().stepSeconds(0.1);
  EXPECT_EQ(page->bird->getNumberOfRunningActions(), 0u);
  // Each fill on an idle bird draws one of its three sounds.
  std::set<std::string> kinds;
  for (int i = 0; i < 12; ++i) {
    h().clearAudio();
    fill(page, 1);
    for (const std::string& call : audio()) {
      if (call.rfind("playEffect(snd/page_10/bird_", 0) == 0) kinds.insert(call);
    }
    h().stepSeconds(0.65);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{oneShot("snd/page_10/bird_1.mp3"),
                                          oneShot("snd/page_10/bird_2.mp3"),
                                          oneShot("snd/page_10/bird_3.mp3")}));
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
  const std::vector<LeaveAt<page_10>> moments = {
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
  leaveAtEach(10, moments, 6.0);  // every delay the page had started has passed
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
