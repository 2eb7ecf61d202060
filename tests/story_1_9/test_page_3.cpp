// Story page 3, train ride, driven through the harness: the scenery and passengers, the
// seamless scrolling at both speeds, the passengers' bobbing in turn, the horn taps and the
// bear's timeline, the drawing by open mode, leaving while the bear is out, and the screen.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "StoryPageTest.h"
#include "core/Management.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_3.h"

namespace {

// These index page->passengers and the dxs offsets below. They follow the order of the page's
// array, not the order of bobbing, which is front, middle, back.
constexpr int kMiddle = 0, kBack = 1, kFront = 2;

// The fixture for page 3. The base class opens the page, drives frames and logs sounds, while the
// helpers here turn centre offsets into points, tap the passenger that answers, and compare the
// three scroll speeds in one call. Since the tests read the page's own members through the pointer
// from open(), that pointer must not be used once the scene has been left.
class Page3Test : public frametest::StoryPageTest<page_3> {
 protected:
  Page3Test() : StoryPageTest(3) {}
  // Offsets count from the middle of the visible area, so at(page, 300, -60) is the front
  // passenger's resting place whatever the screen size.
  engine::Vec2 at(const page_3* page, float dx, float dy) const {
    return engine::Vec2(page->visibleSize.width / 2.f + dx, page->visibleSize.height / 2.f + dy);
  }
  // Needs a page with a drawing, because without one the passengers are null. The position is read
  // at the moment of the tap, so the bobbing cannot carry the passenger out from under it.
  void tapFront(const page_3* page) { h().tap(page->passengers[kFront]->getPosition()); }
  // The arguments go middle, near, far. Exact comparison works because the speeds are small whole
  // numbers, which a float holds without rounding.
  void expectSpeeds(const page_3* page, float middle, float nearby, float distant) {
    EXPECT_EQ(page->middleSpeed, middle);
    EXPECT_EQ(page->nearSpeed, nearby);
    EXPECT_EQ(page->farSpeed, distant);
  }
};

TEST_F(Page3Test, BuildsTheSceneryThePassengersAndTheHiddenBear) {
  // Where the first strips stand before any frame has scrolled them: a page set up off the stage.
  {
    // The retain keeps this page alive while its members are read, and the release gives that one
    // reference back. The null check comes first because a failed ASSERT returns at once, before
    // there is anything to release.
    auto* fresh = static_cast<page_3*>(frametest::createPage(3));
    ASSERT_NE(fresh, nullptr);
    fresh->retain();
    EXPECT_FLOAT_EQ(fresh->farStrips[0]->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(fresh->middleStrips[0]->getPositionX(), fresh->visibleSize.width / 2.f);
    EXPECT_FLOAT_EQ(fresh->nearStrips[0]->getPositionX(), fresh->visibleSize.width / 2.f);
    fresh->release();
  }
  // Drops whatever the page above logged, so the train sound checked at the end must come from the
  // page opened next.
  h().clearAudio();

  page_3* page = open();
  ASSERT_NE(page, nullptr);
  const float W = page->visibleSize.width;
  struct Row {
    const char* name;
    // A reference to the page's own array, so the rows must not outlive the page.
    const std::array<engine::Sprite*, 2>& strips;
    const char* pictures[2];
    float firstX, dy;
    int z;
  };
  const Row rows[] = {
      {"far",
       page->farStrips,
       {"img/page/page_3/3_01.png", "img/page/page_3/3_02.png"},
       0.f,
       150.f,
       3},
      {"middle",
       page->middleStrips,
       {"img/page/page_3/2.png", "img/page/page_3/2.png"},
       W / 2.f,
       -150.f,
       5},
      {"near",
       page->nearStrips,
       {"img/page/page_3/1_01.png", "img/page/page_3/1_02.png"},
       W / 2.f,
       -320.f,
       6},
  };
  // Frames have scrolled the pairs since: their heights, z-orders and the second strip right
  // behind the first.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::Sprite* first = row.strips[0];
    engine::Sprite* second = row.strips[1];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getResourceName(), row.pictures[0]);
    EXPECT_EQ(second->getResourceName(), row.pictures[1]);
    EXPECT_EQ(first->getLocalZOrder(), row.z);
    EXPECT_EQ(second->getLocalZOrder(), row.z);
    EXPECT_FLOAT_EQ(first->getPositionY(), at(page, 0, row.dy).y);
    EXPECT_FLOAT_EQ(second->getPositionY(), at(page, 0, row.dy).y);
    // This holds until a first strip wraps: then it stands behind the second and the difference
    // turns negative. The few frames run by open() are far too few for that.
    EXPECT_FLOAT_EQ(second->getPositionX() - first->getPositionX(), first->getContentSize().width);
  }
  expectSpeeds(page, 4.f, 7.f, 1.f);
  // In index order: middle at the centre, back 300 points to the left, front 300 to the right.
  const float dxs[3] = {0.f, -300.f, 300.f};
  for (int i : {kMiddle, kBack, kFront}) {
    engine::Sprite* p = page->passengers[i];
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->getResourceName(), h().writablePath() + "my/page3_s.png");
    EXPECT_FLOAT_EQ(p->getPositionX(), at(page, dxs[i], 0).x);
    // A picture 300 points wide is shown 400 wide, which gives the boxes used in
    // OnlyTheFrontPassengerAnswers.
    EXPECT_FLOAT_EQ(p->getScaleX(), 400.f / 300.f);
    EXPECT_FLOAT_EQ(p->getScaleY(), 400.f / 300.f);
    EXPECT_EQ(p->getLocalZOrder(), 1);
    EXPECT_EQ(p->getNumberOfRunningActions(), 1u);  // bobbing for ever
  }
  ASSERT_NE(page->bear, nullptr);
  EXPECT_FALSE(page->bear->isVisible());
  // The bear waits 300 points below the bottom edge, where it also returns after each visit.
  EXPECT_EQ(page->bear->getPosition(), engine::Vec2(W - 150.f, -300.f));
  EXPECT_EQ(page->bear->getLocalZOrder(), 10);
  EXPECT_TRUE(played("playEffect(snd/sfx/train.mp3,true,1,0,1)"));
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/page3_s.png]"));
}

TEST_F(Page3Test, SceneryMovesByItsSpeedPerFrame) {
  page_3* page = open();
  // Kept in the order middle, near, far. Ten frames at 4, 7 and 1 points a frame then give shifts
  // of 40, 70 and 10, provided no strip wraps in that time.
  const float x0[3] = {page->middleStrips[0]->getPositionX(), page->nearStrips[0]->getPositionX(),
                       page->farStrips[0]->getPositionX()};
  h().step(10);
  EXPECT_FLOAT_EQ(page->middleStrips[0]->getPositionX(), x0[0] - 40.f);
  EXPECT_FLOAT_EQ(page->nearStrips[0]->getPositionX(), x0[1] - 70.f);
  EXPECT_FLOAT_EQ(page->farStrips[0]->getPositionX(), x0[2] - 10.f);
}

TEST_F(Page3Test, EachPairShowsASeamlessBandAtEitherSpeed) {
  page_3* page = open();
  const float W = page->visibleSize.width;
  // Pointers to the page's arrays, so each frame reads where the strips stand now.
  const std::array<engine::Sprite*, 2>* pairs[3] = {&page->middleStrips, &page->nearStrips,
                                                    &page->farStrips};
  int wraps[3] = {0, 0, 0};
  // Both rounds run on the same page, so the fast round starts from wherever the normal one left
  // the strips, and the wraps add up over both.
  for (bool bearOut : {false, true}) {
    SCOPED_TRACE(bearOut ? "bear out" : "normal");
    if (bearOut) {
      for (int i = 0; i < 3; ++i) tapFront(page);
    }
    // 140 frames are about 2.33 s, just less than the 2.45 s the bear stays out, so the second
    // round runs at the high speed throughout.
    for (int frame = 0; frame < 140; ++frame) {
      float before[3];
      for (int i = 0; i < 3; ++i) before[i] = (*pairs[i])[0]->getPositionX();
      h().step();
      // Strips move left, so a position greater than the one before can only come from a wrap to
      // the right-hand end.
      for (int i = 0; i < 3; ++i) wraps[i] += (*pairs[i])[0]->getPositionX() > before[i] ? 1 : 0;
      for (const auto* strips : pairs) {
        const engine::Rect a = (*strips)[0]->getBoundingBox();
        const engine::Rect b = (*strips)[1]->getBoundingBox();
        // The strips touch, and together they cover the screen from edge to edge.
        const float gap = std::max(a.getMinX(), b.getMinX()) - std::min(a.getMaxX(), b.getMaxX());
        // With strips at 0 to 100 and 100 to 200 the larger left edge and the smaller right edge
        // are both 100, so the result is 0. A hole gives a positive number and an overlap a
        // negative one, whichever strip is in front.
        ASSERT_NEAR(gap, 0.f, 0.01f) << "frame " << frame;
        ASSERT_LE(std::min(a.getMinX(), b.getMinX()), 0.f) << "frame " << frame;
        ASSERT_GE(std::max(a.getMaxX(), b.getMaxX()), W) << "frame " << frame;
      }
    }
  }
  // Every pair wrapped a strip round at least once on the way.
  for (int i = 0; i < 3; ++i) EXPECT_GT(wraps[i], 0) << i;
}

TEST_F(Page3Test, PassengersBobInTurnFrontFirst) {
  page_3* page = open();
  struct Track {
    float base;
    // Starting values beyond any real height, so the first sample replaces both.
    float top = -1e9f, bottom = 1e9f;
    double topAt = 0;
  };
  // Two cycles of 2.85 s: the tops of each cycle, and where each cycle ends.
  Track tracks[2][3];
  float ends[2][3];
  for (auto& cycle : tracks) {
    for (Track& track : cycle) track.base = page->visibleSize.height / 2.f - 60.f;
  }
  // Times come from the director's frame count at 60 frames a second, so they do not depend on how
  // long the test takes to run.
  const uint64_t start = h().director()->getTotalFrames();
  for (int c = 0; c < 2; ++c) {
    // 171 frames are exactly 2.85 s, one whole cycle, so the second round begins at the same phase
    // as the first.
    for (int frame = 0; frame < 171; ++frame) {
      h().step();
      const double t = (h().director()->getTotalFrames() - start) / 60.0;
      for (int i = 0; i < 3; ++i) {
        Track& track = tracks[c][i];
        const float y = page->passengers[i]->getPositionY() - track.base;
        // The strict comparison keeps the first frame at the top when several share the same
        // height.
        if (y > track.top) {
          track.top = y;
          track.topAt = t;
        }
        track.bottom = std::min(track.bottom, y);
      }
    }
    for (int i = 0; i < 3; ++i) ends[c][i] = page->passengers[i]->getPositionY();
  }
  struct Row {
    int passenger;
    double topAt;
  };
  // Each passenger peaks 0.2 s after the one before. In the second cycle 2.85 s is added, so the
  // front one peaks at 3.00 s. The tolerance of 2.5 frames covers frames run before the count
  // began.
  for (const Row& row : {Row{kFront, 0.15}, Row{kMiddle, 0.35}, Row{kBack, 0.55}}) {
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE("passenger " + std::to_string(row.passenger) + ", cycle " + std::to_string(c));
      const Track& track = tracks[c][row.passenger];
      EXPECT_NEAR(track.top, 25.f, 0.01f);
      EXPECT_NEAR(track.bottom, -5.f, 0.01f);
      EXPECT_NEAR(track.topAt, row.topAt + 2.85 * c, 2.5 / 60.0);
      // The cycle ends where it began.
      EXPECT_NEAR(ends[c][row.passenger], track.base, 0.01f);
    }
  }
}

TEST_F(Page3Test, HornTapsAndTheBearTimeline) {
  page_3* page = open();
  const float W = page->visibleSize.width;
  h().clearAudio();
  const std::string horn = oneShot("snd/sfx/train_horn.mp3");
  // Each entry holds a time in seconds, a label, an action and a check, and either of the last two
  // may be empty. The action runs before the check, and the page's state carries over from entry
  // to entry.
  runTimeline({
      {0.0, "first tap", [&] { tapFront(page); },
       [&] {
         EXPECT_EQ(page->hornCount, 1);
         EXPECT_EQ(audio(), std::vector<std::string>{horn});
         EXPECT_FALSE(page->bear->isVisible());
       }},
      {0.5, "second tap", [&] { tapFront(page); }, [&] { EXPECT_EQ(page->hornCount, 2); }},
      {1.0, "third tap: the mascot speaks, then the horn, and the bear comes",
       [&] {
         // The log is emptied before the tap so the check can compare the exact number and order
         // of calls.
         h().clearAudio();
         tapFront(page);
       },
       [&] {
         EXPECT_EQ(page->hornCount, 3);
         const auto calls = audio();
         ASSERT_EQ(calls.size(), 2u);
         // rfind with position 0 tests for a prefix, so any of the mascot's lines will do.
         EXPECT_EQ(calls[0].rfind("playEffect(snd/voice/vumbo_", 0), 0u);
         EXPECT_EQ(calls[1], horn);
         EXPECT_TRUE(page->bear->isVisible());
         // With the bear out every band runs five times as fast: 4 to 20, 7 to 35, 1 to 5.
         expectSpeeds(page, 20.f, 35.f, 5.f);
       }},
      {1.05,
       "up to 210, then settling at 200",
       [&] {
         // The frames are stepped by hand to catch the overshoot, which lasts too briefly for a
         // single check. 18 frames are 0.3 s, so this ends at about 1.35 s, before the next entry
         // is due.
         float top = -1e9f;
         for (int f = 0; f < 18; ++f) {
           h().step();
           top = std::max(top, page->bear->getPositionY());
         }
         EXPECT_EQ(top, 210.f);
       },
       {}},
      {1.4,
       "settled",
       {},
       [&] { EXPECT_EQ(page->bear->getPosition(), engine::Vec2(W - 150.f, 200.f)); }},
      {1.6, "fourth tap: a horn, no second bear",
       [&] {
         h().clearAudio();
         tapFront(page);
       },
       [&] {
         // The count goes on past three, but while the bear is out a tap brings the horn alone,
         // without the mascot's voice.
         EXPECT_EQ(page->hornCount, 4);
         EXPECT_EQ(audio(), std::vector<std::string>{horn});
       }},
      {2.0, "fifth tap", [&] { tapFront(page); }, [&] { EXPECT_EQ(page->hornCount, 5); }},
      {3.35,
       "still out, going down",
       {},
       [&] {
         EXPECT_LT(page->bear->getPositionY(), 200.f);
         expectSpeeds(page, 20.f, 35.f, 5.f);
       }},
      {3.5,
       "gone 2.45 s after the third tap",
       {},
       [&] {
         EXPECT_EQ(page->bear->getPosition(), engine::Vec2(W - 150.f, -300.f));
         EXPECT_TRUE(page->bear->isVisible());  // below the edge, still shown
         // The count returns to zero when the bear has gone, so the fourth and fifth taps do not
         // count towards the next visit.
         EXPECT_EQ(page->hornCount, 0);
         expectSpeeds(page, 4.f, 7.f, 1.f);
       }},
      {4.0, "two taps bring no bear",
       [&] {
         tapFront(page);
         tapFront(page);
       },
       [&] {
         EXPECT_EQ(page->hornCount, 2);
         // Running actions are counted because visibility no longer tells anything: after its
         // first visit the bear stays visible below the edge.
         EXPECT_EQ(page->bear->getNumberOfRunningActions(), 0u);
       }},
      {4.5, "the third new tap does", [&] { tapFront(page); },
       [&] {
         EXPECT_EQ(page->bear->getNumberOfRunningActions(), 1u);
         expectSpeeds(page, 20.f, 35.f, 5.f);
       }},
  });
}

TEST_F(Page3Test, OnlyTheFrontPassengerAnswers) {
  // The front passenger's 400-point box runs from W/2 + 100 to W/2 + 500; the middle one's
  // overlaps it from W/2 - 200 to W/2 + 200, the back one's from W/2 - 500 to W/2 - 100.
  struct Row {
    float dx;
    int horns;
  };
  for (const Row& row : {Row{102.f, 1}, Row{98.f, 0}, Row{498.f, 1}, Row{503.f, 0}, Row{-100.f, 0},
                         Row{-300.f, 0}, Row{0.f, 0}}) {
    page_3* page = open();
    // The height is the passengers' resting one, so only the horizontal distance decides whether a
    // tap hits.
    h().tap(at(page, row.dx, -60.f));
    EXPECT_EQ(page->hornCount, row.horns) << row.dx;
    EXPECT_EQ(played(oneShot("snd/sfx/train_horn.mp3")), row.horns == 1) << row.dx;
    leaveScene();
    // Without this the horn from the first row would still be in the log and fail the second,
    // which expects none.
    h().clearAudio();
  }
}

TEST_F(Page3Test, TheDrawingInEitherModeAndThePageWithoutOne) {
  for (const OpenWay& way : openWays()) {
    SCOPED_TRACE(way.what);
    page_3* page = way.open();
    const bool shown = !way.drawing.empty();
    ASSERT_NE(page, nullptr);
    // Counts the seats that are filled, so a page with just one or two passengers fails in either
    // mode.
    const size_t seated = static_cast<size_t>(std::count_if(
        page->passengers.begin(), page->passengers.end(), [](auto* p) { return p != nullptr; }));
    EXPECT_EQ(seated, shown ? 3u : 0u);
    if (shown) {
      EXPECT_EQ(page->passengers[kFront]->getResourceName(), h().writablePath() + way.drawing);
    }
    // The train runs with or without passengers; without them taps do nothing.
    EXPECT_TRUE(played("playEffect(snd/sfx/train.mp3,true,1,0,1)"));
    const float x = page->nearStrips[0]->getPositionX();
    // Tapped by place and not with tapFront, which would read a null passenger on the page without
    // a drawing.
    for (int i = 0; i < 3; ++i) h().tap(at(page, 300.f, -60.f));
    EXPECT_LT(page->nearStrips[0]->getPositionX(), x);
    EXPECT_EQ(page->hornCount, shown ? 3 : 0);
    EXPECT_EQ(page->bear->isVisible(), shown);
    leaveScene();
    h().clearAudio();
  }
}

TEST_F(Page3Test, LeavingWhileTheBearIsOutStopsTheTrainAndLeavesNothingBehind) {
  // The bear is still rising, then has settled, then is about to vanish at 2.45 s, so each part of
  // its visit is cut short once.
  for (double after : {0.1, 1.0, 2.4}) {
    page_3* page = open();
    for (int i = 0; i < 3; ++i) tapFront(page);
    h().stepSeconds(after);
    h().clearAudio();
    leaveScene();
    EXPECT_TRUE(played("stopAllEffects()")) << after;  // the train sound stops with the page
    // Three seconds outlast the whole 2.45 s visit, so a step left pending would have fallen due.
    EXPECT_TRUE(leavesNothingBehind(3.0)) << after;
  }
}

TEST_F(Page3Test, TheScreenShowsThePassengersBetweenTheBandsAndTheBear) {
  page_3* page = open();
  h().step(3);
  const engine::Color3B white(255, 255, 255);
  auto screen = screenshot();
  // The passengers show between the middle band and the far one; the middle band crosses them.
  EXPECT_TRUE(showsColour(*screen, at(page, 350.f, 0.f), white));
  EXPECT_TRUE(showsColour(*screen, at(page, -350.f, 0.f), white));
  EXPECT_TRUE(showsColour(*screen, at(page, 0.f, 50.f), white));
  // This point is on the middle passenger as well, but at the height of the middle band, which is
  // drawn in front.
  EXPECT_FALSE(showsColour(*screen, at(page, 0.f, -150.f), white));
  // The last argument is a point in the sprite's own coordinates, so it follows the strip as it
  // scrolls.
  EXPECT_TRUE(showsPicture(*screen, page->nearStrips[0], engine::Vec2(700.f, 10.f)));
  EXPECT_TRUE(showsPicture(*screen, page->background, engine::Vec2(300.f, 700.f)));

  for (int i = 0; i < 3; ++i) tapFront(page);
  // Half a second is enough for the bear to rise and settle at 200.
  h().stepSeconds(0.5);
  screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, page->bear, engine::Vec2(20.f, 280.f)));
}

}  // namespace
