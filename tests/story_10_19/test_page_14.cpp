// Story page 14, stamp and wipe, driven through the harness: the stamping area's edges, the
// stamps' spring and sounds, the cameraman's walk and faces, rubbing out a stamp, the seventh
// wipe and the restart, the page without a drawing, leaving mid-spring or before the restart
// and the layout.

#include <set>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "PageTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_14.h"
#include "story_10_19/page_14_obj.h"
#include "story_1_9/UniformDraw.h"

namespace {

using layouttest::expectPlaced;
using pagetest::Drawing;

class Page14Test : public pagetest::StoryPageTest {
 protected:
  page_14* openPage14(Drawing mode = Drawing::Story) {
    page_14* page = open<page_14>(14, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Where the i-th stamp of a round goes: a row across the middle, clear of the cameraman.
  engine::Vec2 spot(const page_14* p, int i) const {
    return {p->visibleSize.width / 2.f - 270.f + 90.f * static_cast<float>(i), 560.f};
  }
  // A stroke that starts outside the stamping area and rubs `moves` times over `at`.
  void rub(const engine::Vec2& at, int moves) {
    h().touchBegin(0, {40.f, 40.f});
    h().step();
    engine::Vec2 last(40.f, 40.f);
    for (int m = 0; m < moves; ++m) {
      last = at + engine::Vec2(m % 2 ? 2.f : -2.f, 0.f);
      h().touchMove(0, last);
      h().step();
    }
    h().touchEnd(0, last);  // where the finger is: lifting it moves nothing
    h().step();
  }
  size_t stamps() const { return const_cast<Page14Test*>(this)->h().findAll<page_14_obj>().size(); }
};

TEST_F(Page14Test, PicturesStandWhereTheyShowAndOverlapInOrder) {
  page_14* page = openPage14();
  EXPECT_FALSE(page->isRemoved);
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  expectPlaced({
      {"background", page->background, page, {W / 2.f, H / 2.f}, 0, 1.f},
      {"scene over the cameraman",
       h().findByPicture("img/page/page_14/background.png"),
       page,
       {W / 2.f, H / 2.f},
       10,
       1.f},
      {"cameraman, out to the right",
       page->cameramanBody,
       page,
       {W / 2.f + 580.f, H / 2.f - 270.f},
       8,
       1.f},
      {"his head", page->cameramanHead, page->cameramanBody, {240.f, 470.f}, 1, 0.7f},
  });
  EXPECT_EQ(page->cameramanHead->getResourceName(), "img/page/page_14/head_1.png");
  removeLayerHolding(page);
}

TEST_F(Page14Test, EachStampSpringsToItsDrawnSizeAndTheFourthPicksTheFace) {
  // Each tap draws from a generator of its own seed: the size first, then (fourth tap) the
  // face. Generators of the same seeds tell what each tap draws.
  unsigned int next = 500;
  UniformDraw::setSeedSource([&next] { return next++; });
  std::vector<int> sizes;
  int face = 0;
  for (int tap = 0; tap < 7; ++tap) {
    UniformDraw draws;
    sizes.push_back(draws(5, 15));
    if (tap == 3) face = draws(2, 4);
  }
  next = 500;
  page_14* page = openPage14();
  std::set<float> turns;
  for (int tap = 0; tap < 7; ++tap) {
    SCOPED_TRACE(tap);
    const size_t before = stamps();
    tapAt(spot(page, tap));
    ASSERT_EQ(stamps(), before + 1);
    page_14_obj* stamp = nullptr;
    for (page_14_obj* s : h().findAll<page_14_obj>()) {
      if (s->getPosition() == spot(page, tap)) stamp = s;
    }
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->getLocalZOrder(), 11);
    turns.insert(stamp->getRotation());
    EXPECT_GE(stamp->getRotation(), 0.f);
    EXPECT_LT(stamp->getRotation(), 360.f);
    // From 2 it drops to (n - 2) / 10 in 0.15 s, then springs to n / 10 in 0.15 s.
    const float n = static_cast<float>(sizes[tap]);
    EXPECT_NEAR(stamp->getScale(), 2.f + ((n - 2.f) / 10.f - 2.f) * 2.f / 9.f, 0.01f);
    const Peak dip = peakOver([&] { return -stamp->getScale(); }, 0.35);
    EXPECT_NEAR(-dip.value, (n - 2.f) / 10.f, 0.001f);
    EXPECT_NEAR(dip.at + 2 / 60.0, 0.15, 0.02);
    EXPECT_FLOAT_EQ(stamp->getScale(), n / 10.f);
    if (tap == 3) {
      EXPECT_EQ(page->headNumber, face);
    }
  }
  EXPECT_EQ(turns.size(), 7u);  // each turned its own way
}

TEST_F(Page14Test, TheStampingAreaHasStrictEdges) {
  page_14* page = openPage14();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  struct Row {
    engine::Vec2 at;
    bool stamps;
  };
  const Row rows[] = {
      {{W / 2.f - 320.f, 300.f}, false},
      {{W / 2.f - 319.f, 300.f}, true},
      {{W / 2.f + 320.f, 300.f}, false},
      {{W / 2.f + 319.f, 300.f}, true},
      {{W / 2.f, H - 70.f}, false},
      {{W / 2.f, H - 71.f}, true},
      {{W / 2.f, 1.f}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.at.x << ", " << row.at.y);
    const int before = page->placedCount;
    tapAt(row.at);
    EXPECT_EQ(page->placedCount, before + (row.stamps ? 1 : 0));
  }
}

TEST_F(Page14Test, StampsTheCameramanAndTheEighthTap) {
  page_14* page = openPage14();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  page_14_obj* first = nullptr;
  runTimeline({
      {0.0, "the first stamp drops in at scale 2", [&] { tapAt(spot(page, 0)); },
       [&] {
         ASSERT_EQ(stamps(), 1u);
         first = h().findFirst<page_14_obj>();
         EXPECT_EQ(first->getPosition(), spot(page, 0));
         EXPECT_EQ(first->stampStatus, page_14_obj::kNew);
         EXPECT_TRUE(playedLike("playEffect(snd/sfx/sil_1.mp3") == 1u);
       }},
      {0.4, "and springs to a size from 0.5 to 1.5", nullptr,
       [&] {
         const float s = first->getScale();
         EXPECT_GE(s, 0.5f);
         EXPECT_LE(s, 1.5f);
         EXPECT_FLOAT_EQ(s * 10.f, std::round(s * 10.f));
       }},
      {0.5, "the second brings the cameraman in", [&] { tapAt(spot(page, 1)); },
       [&] {
         EXPECT_TRUE(playedLike("playEffect(snd/sfx/sil_2.mp3") == 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_9/cameraman2_"), 1u);
         EXPECT_EQ(page->headNumber, 1);
       }},
      {0.68, "he walks in from the right", nullptr,
       [&] {
         // 11 of the walk's 18 frames have passed.
         EXPECT_NEAR(page->cameramanBody->getPositionX(), W / 2.f + 580.f - 410.f * 11.f / 18.f,
                     12.f);
       }},
      {0.83, "to W/2 + 170 in 0.3 s, then 10 back over 0.15 s", nullptr,
       [&] {
         // 20 frames: the walk's 18 and 2 of the step back's 9.
         EXPECT_NEAR(page->cameramanBody->getPositionX(), W / 2.f + 170.f + 10.f * 2.f / 9.f,
                     0.5f);
       }},
      {1.0, "then steps back to W/2 + 180", nullptr,
       [&] {
         EXPECT_EQ(page->cameramanBody->getPosition(),
                   engine::Vec2(W / 2.f + 180.f, H / 2.f - 270.f));
       }},
      {1.1, "the first stamp can now be rubbed", nullptr,
       [&] { EXPECT_EQ(first->stampStatus, page_14_obj::kRubbable); }},
      {1.2, "stamp 3", [&] { tapAt(spot(page, 2)); }, nullptr},
      {1.3, "the fourth changes his face to one of heads 2 to 4", [&] { tapAt(spot(page, 3)); },
       [&] {
         EXPECT_GE(page->headNumber, 2);
         EXPECT_LE(page->headNumber, 4);
         EXPECT_EQ(playedLike("playEffect(snd/page_9/cameraman2_"), 2u);
       }},
      {1.4, "stamps 5 to 7",
       [&] {
         for (int i = 4; i < 7; ++i) tapAt(spot(page, i));
       },
       [&] {
         EXPECT_EQ(page->placedCount, 7);
         EXPECT_TRUE(playedLike("playEffect(snd/sfx/sil_7.mp3") == 1u);
       }},
      {1.6, "the eighth tap does nothing, not even a sound",
       [&] {
         h().clearAudio();
         tapAt(spot(page, 3));
       },
       [&] {
         EXPECT_EQ(stamps(), 7u);
         EXPECT_TRUE(audio().empty());
       }},
  });
}

TEST_F(Page14Test, AStampCanBeRubbedOneSecondAfterItWasMade) {
  struct Row {
    double wait;  // from the stamp to the stroke
    bool wiped;
  };
  for (const Row& row : {Row{0.9, false}, Row{1.05, true}}) {
    SCOPED_TRACE(row.wait);
    page_14* page = openPage14();
    tapAt(spot(page, 0));
    h().stepSeconds(row.wait - 2 / 60.0 - 1 / 60.0);
    rub(spot(page, 0), 11);
    EXPECT_EQ(stamps(), row.wiped ? 0u : 1u);
    leaveScene();
  }
  // A stroke that began while the stamp was new is not the stamp's: rubbing on past its first
  // second counts nothing.
  page_14* page = openPage14();
  tapAt(spot(page, 0));
  page_14_obj* stamp = h().findFirst<page_14_obj>();
  h().stepSeconds(0.5);
  h().touchBegin(0, {40.f, 40.f});  // outside the stamping area
  h().step();
  for (int m = 0; m < 60; ++m) {
    h().touchMove(0, spot(page, 0) + engine::Vec2(m % 2 ? 2.f : -2.f, 0.f));
    h().step();
  }
  h().touchEnd(0, {40.f, 40.f});
  h().step();
  EXPECT_EQ(stamp->stampStatus, page_14_obj::kRubbable);
  EXPECT_EQ(stamp->rubCount, 0);
  EXPECT_EQ(stamps(), 1u);
}

TEST_F(Page14Test, TheCameramanSpeaksInEveryVoiceAndPullsEveryFace) {
  // Without a drawing every stamp counts as wiped at once, so each round of seven taps comes
  // round to the seventh wipe and the restart.
  page_14* page = openPage14(Drawing::None);
  std::set<int> second, fourth, last, faces;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    for (int tap = 0; tap < 7; ++tap) {
      h().clearAudio();
      tapAt(spot(page, tap));
      std::set<int> heard = numbersPlayed(audio(), "snd/page_9/cameraman2_");
      if (tap == 1) second.insert(heard.begin(), heard.end());
      if (tap == 3) {
        fourth.insert(heard.begin(), heard.end());
        faces.insert(page->headNumber);
      }
      if (tap == 6) last.insert(heard.begin(), heard.end());
    }
    h().stepSeconds(2.1);
    ASSERT_EQ(page->placedCount, 0);
  }
  EXPECT_EQ(second, (std::set<int>{1, 2}));
  EXPECT_EQ(fourth, (std::set<int>{1, 2}));
  EXPECT_EQ(last, (std::set<int>{4, 5}));
  EXPECT_EQ(faces, (std::set<int>{2, 3, 4}));
}

TEST_F(Page14Test, RubbingWipesAStampOnTheEleventhMove) {
  page_14* page = openPage14();
  tapAt(spot(page, 0));
  page_14_obj* stamp = h().findFirst<page_14_obj>();
  rub(spot(page, 0), 12);  // within its first second: nothing counts
  EXPECT_EQ(stamp->rubCount, 0);
  h().stepSeconds(1.0);
  rub(spot(page, 0), 10);
  EXPECT_EQ(stamp->rubCount, 10);
  EXPECT_EQ(stamps(), 1u);
  // Moves outside the stamp are not counted: far enough for any size and turn it drew.
  rub({1000.f, 30.f}, 5);
  EXPECT_EQ(stamp->rubCount, 10);
  h().clearLog();
  rub(spot(page, 0), 1);
  EXPECT_EQ(stamps(), 0u);
  EXPECT_EQ(page->wipedCount, 1);
  EXPECT_TRUE(h().logContains("1"));
  EXPECT_TRUE(h().logContains("page_14_obj::~page_14_obj(void)"));
}

TEST_F(Page14Test, OneStrokeRubsEveryStampItPasses) {
  page_14* page = openPage14();
  tapAt(spot(page, 0));
  tapAt(spot(page, 1));
  h().stepSeconds(1.1);
  h().touchBegin(0, {40.f, 40.f});
  h().step();
  for (int m = 0; m < 11; ++m) {
    for (int i = 0; i < 2; ++i) {
      h().touchMove(0, spot(page, i) + engine::Vec2(m % 2 ? 1.f : -1.f, 0.f));
      h().step();
    }
  }
  h().touchEnd(0, {40.f, 40.f});
  h().step();
  EXPECT_EQ(stamps(), 0u);
  EXPECT_EQ(page->wipedCount, 2);
}

TEST_F(Page14Test, TheSeventhWipeRestartsThePage) {
  struct Row {
    Drawing mode;
    bool rubbing;  // stamps show and must be rubbed out
  };
  for (const Row& row :
       {Row{Drawing::Story, true}, Row{Drawing::Cloud, true}, Row{Drawing::None, false}}) {
    SCOPED_TRACE(pagetest::nameOf(row.mode));
    page_14* page = openPage14(row.mode);
    const float W = page->visibleSize.width;
    for (int i = 0; i < 7; ++i) tapAt(spot(page, i));
    EXPECT_EQ(stamps(), row.rubbing ? 7u : 0u);
    EXPECT_EQ(page->placedCount, 7);
    if (row.rubbing) {
      h().stepSeconds(1.0);
      EXPECT_EQ(page->wipedCount, 0);
      // One stroke over the row until the last stamp goes; neighbours may go together.
      h().touchBegin(0, {40.f, 40.f});
      h().step();
      for (int m = 0; m < 200 && page->wipedCount < 7; ++m) {
        h().touchMove(0, spot(page, (m / 2) % 7) + engine::Vec2(m % 2 ? 2.f : -2.f, 0.f));
        h().step();
      }
      h().touchEnd(0, {40.f, 40.f});
    }
    // Without a drawing no stamp shows, and every tap counts as wiped at once.
    EXPECT_EQ(page->wipedCount, 7);
    EXPECT_EQ(page->headNumber, 5);
    EXPECT_TRUE(h().logContains("7"));
    h().clearAudio();
    h().stepSeconds(1.85);
    EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 0u);
    tapAt(spot(page, 0));  // the page is full until it restarts
    EXPECT_TRUE(audio().empty());
    h().stepSeconds(0.2);
    EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
    EXPECT_EQ(page->placedCount, 0);
    EXPECT_EQ(page->wipedCount, 0);
    h().stepSeconds(0.4);
    EXPECT_FLOAT_EQ(page->cameramanBody->getPositionX(), W / 2.f + 680.f);
    EXPECT_EQ(page->headNumber, 5);
    tapAt(spot(page, 0));
    EXPECT_EQ(playedLike("playEffect(snd/sfx/sil_1.mp3"), 1u);
    EXPECT_EQ(page->placedCount, 1);
    tapAt(spot(page, 1));  // the second stamp of the new round brings him back, head 1 again
    EXPECT_EQ(page->headNumber, 1);
    EXPECT_EQ(h().findByPicture("img/page/page_14/head_1.png"), page->cameramanHead);
    leaveScene();
  }
}

TEST_F(Page14Test, LeavingMidSpringOrBeforeTheRestartLeavesNothingRunning) {
  for (bool beforeRestart : {false, true}) {
    SCOPED_TRACE(beforeRestart ? "before the restart" : "mid-spring");
    page_14* page = openPage14(beforeRestart ? Drawing::None : Drawing::Story);
    const int taps = beforeRestart ? 7 : 2;
    for (int i = 0; i < taps; ++i) tapAt(spot(page, i));
    page->retain();
    leaveScene();
    EXPECT_EQ(page_14::sharedpage_14(), nullptr);
    EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(page->getChildren().empty());
    h().stepSeconds(3.0);
    EXPECT_EQ(page->placedCount, taps);  // the restart never ran
    page->release();
  }
}

TEST_F(Page14Test, ScreenshotShowsTheStampsAndTheCameraman) {
  page_14* page = openPage14();
  tapAt(spot(page, 0));
  tapAt(spot(page, 1));
  h().stepSeconds(1.0);
  auto screen = screenshot();
  EXPECT_TRUE(showsColour(*screen, spot(page, 0), {255, 255, 255}));
  EXPECT_TRUE(showsColour(*screen, spot(page, 1), {255, 255, 255}));
  // The cameraman shows through the scene's window, his head on his shoulders.
  EXPECT_TRUE(showsPicture(*screen, page->cameramanBody, {150.f, 300.f}));
  EXPECT_TRUE(showsPicture(*screen, page->cameramanHead, {80.f, 20.f}));
}

}  // namespace
