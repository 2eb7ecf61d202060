// Story page 6, sneeze, driven through the harness: the two stretches and the sneeze on the
// nose, the copy blown into the middle and sent sliding away, the page without a drawing, cloud
// mode, leaving at awkward moments, and where the pictures show on a screenshot.

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "StoryPageTest.h"
#include "core/Management.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_6.h"

namespace {

constexpr const char* kRunny1 = "playEffect(snd/page_6/page6_runnynose1.mp3,false,1,0,1)";
constexpr const char* kRunny2 = "playEffect(snd/page_6/page6_runnynose2.mp3,false,1,0,1)";
constexpr const char* kSneezePrefix = "playEffect(snd/page_6/page6_sneeze";

class Page6Test : public frametest::StoryPageTest<page_6> {
 protected:
  Page6Test() : StoryPageTest(6) {}
  engine::Vec2 nose() const { return {W() / 2.f + 20.f, H() / 2.f + 110.f}; }
  // On the hanging drawing, below the nose.
  engine::Vec2 onDrawing() const { return {W() / 2.f - 110.f, H() / 2.f}; }
  // Where the copy waits.
  engine::Vec2 middle() const { return {W() / 2.f, H() / 2.f}; }
  // Left of the copy at three times its size (900 points wide in the middle).
  engine::Vec2 besideCopy() const { return {30.f, H() / 2.f}; }
  // Taps the nose as soon as its animation has ended.
  void tapIdleNose() {
    while (page_->nose->getNumberOfRunningActions() != 0) h().step();
    h().tap(nose());
  }
  void sneezeNow() {
    for (int i = 0; i < 3; ++i) tapIdleNose();
  }
};

TEST_F(Page6Test, BuildsTheFaceTheNoseAndTheHangingDrawing) {
  page_6* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/page6_s.png]"));
  struct Row {
    engine::Sprite* sprite;
    const char* picture;
    engine::Vec2 at;
    int z;
    bool visible;
  };
  const Row rows[] = {
      {page->background, "img/page/page_6/page6_bg.png", {W() / 2.f, H() / 2.f}, 10, true},
      {page->beforeSneeze, "img/page/page_6/page6_sneezing1.png", {W() / 2.f, H() / 2.f}, 11, true},
      {page->afterSneeze, "img/page/page_6/page6_sneezing2.png", {W() / 2.f, H() / 2.f}, 12, false},
      {page->nose, "img/page/page_6/page6_nose1.png", nose(), 15, true},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.sprite, nullptr) << row.picture;
    EXPECT_EQ(row.sprite->getResourceName(), row.picture);
    EXPECT_EQ(row.sprite->getPosition(), row.at) << row.picture;
    EXPECT_EQ(row.sprite->getLocalZOrder(), row.z) << row.picture;
    EXPECT_EQ(row.sprite->isVisible(), row.visible) << row.picture;
  }
  engine::Sprite* drawing = page->drawing;
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->getPosition(), engine::Vec2(W() / 2.f - 110.f, H() / 2.f + 115.f));
  EXPECT_EQ(drawing->getAnchorPoint(), engine::Vec2(0.5f, 1.f));
  EXPECT_EQ(drawing->getLocalZOrder(), 14);
  EXPECT_FLOAT_EQ(drawing->getScaleX(), 160.f / 300.f);
  EXPECT_FLOAT_EQ(drawing->getScaleY(), 160.f / 300.f);
  EXPECT_FLOAT_EQ(page->baseScaleX, drawing->getScaleX());
  EXPECT_FLOAT_EQ(page->baseScaleY, drawing->getScaleY());
  EXPECT_EQ(page->sneezeState, page_6::kCalm);
  EXPECT_EQ(page->keptAnimationCount(), 1u);
  EXPECT_FALSE(page->isRemoved);
}

// One row of the timeline: at `at` seconds after opening, tap `where` (or only look), then the
// state, the pictures and the sounds of that tap.
enum class Tap { kNone, kNose, kDrawing, kBesideCopy };
struct TimelineRow {
  double at;
  Tap tap;
  int state;
  bool sneezeShown;
  std::vector<std::string> sounds;  // exactly these since the previous row ("*" a sneeze)
  float stretchY;                   // the drawing's vertical scale in base scales; 0 unchecked
  const char* note;
};

TEST_F(Page6Test, TimelineOfStretchesSneezeAndSlide) {
  page_6* page = open();
  ASSERT_NE(page, nullptr);
  const TimelineRow rows[] = {
      {0.0, Tap::kNose, page_6::kStretched, false, {kRunny2}, 0.f, "first stretch"},
      {0.2, Tap::kNose, page_6::kStretched, false, {}, 0.f, "nose still running: ignored"},
      {0.4, Tap::kNose, page_6::kStretched, false, {}, 0.f, "still running just before 0.45 s"},
      {0.6, Tap::kNone, page_6::kStretched, false, {}, 2.f, "stretched to twice"},
      {0.7, Tap::kNose, page_6::kStretchedMore, false, {kRunny2}, 0.f, "second stretch"},
      {1.3, Tap::kNone, page_6::kStretchedMore, false, {}, 2.6f, "stretched to 2.6 times"},
      {1.4, Tap::kDrawing, page_6::kStretchedMore, false, {}, 2.6f, "the drawing is no target"},
      {1.5, Tap::kNose, page_6::kSneezed, true, {"*"}, 1.f, "the sneeze"},
      {1.9, Tap::kBesideCopy, page_6::kSneezed, true, {}, 1.f, "only the copy counts"},
      {2.0, Tap::kNose, page_6::kSliding, false, {kRunny1}, 1.f, "the copy covers the nose"},
      {2.5, Tap::kNose, page_6::kSliding, false, {}, 1.f, "the sliding copy is no target"},
      {3.9, Tap::kNone, page_6::kSliding, false, {}, 1.f, "still sliding"},
      {4.1, Tap::kNone, page_6::kCalm, false, {}, 1.f, "the copy has left"},
      {4.2, Tap::kNose, page_6::kStretched, false, {kRunny2}, 0.f, "the nose works again"},
  };
  std::vector<Moment> moments;
  for (const TimelineRow& row : rows) {
    moments.push_back({row.at, row.note,
                       [this, &row] {
                         h().clearAudio();
                         switch (row.tap) {
                           case Tap::kNone:
                             break;
                           case Tap::kNose:
                             h().tap(nose());
                             break;
                           case Tap::kDrawing:
                             h().tap(onDrawing());
                             break;
                           case Tap::kBesideCopy:
                             h().tap(besideCopy());
                             break;
                         }
                       },
                       [this, page, &row] {
                         EXPECT_EQ(page->sneezeState, row.state);
                         EXPECT_EQ(page->afterSneeze->isVisible(), row.sneezeShown);
                         EXPECT_EQ(page->beforeSneeze->isVisible(), !row.sneezeShown);
                         if (row.sounds == std::vector<std::string>{"*"}) {
                           EXPECT_EQ(audio().size(), 1u);
                           EXPECT_EQ(playedLike(kSneezePrefix), 1u);
                         } else {
                           EXPECT_EQ(audio(), row.sounds);
                         }
                         if (row.stretchY > 0.f && row.tap != Tap::kNose) {
                           EXPECT_NEAR(page->drawing->getScaleY(), row.stretchY * page->baseScaleY,
                                       1e-4f);
                           EXPECT_FLOAT_EQ(page->drawing->getScaleX(), page->baseScaleX);
                         }
                       }});
  }
  runTimeline(moments);
}

// Frame by frame after a tap on the nose: its three frames, 0.15 s each, then its own picture
// again; and the drawing's stretch, to (1.1, 2.2) base scales over 0.35 s and to (1, 2) over
// 0.15 s the first time, to (1.1, 2.8) and (1, 2.6) the second time.
TEST_F(Page6Test, TheNoseAnimatesAndTheDrawingOvershootsEachStretch) {
  page_6* page = open();
  ASSERT_NE(page, nullptr);
  struct Stretch {
    float fromY, peakY, endY;
  };
  for (const Stretch& stretch : {Stretch{1.f, 2.2f, 2.f}, Stretch{2.f, 2.8f, 2.6f}}) {
    SCOPED_TRACE("to " + std::to_string(stretch.endY));
    // From a drawing at rest.
    while (page->drawing->getNumberOfRunningActions() != 0) h().step();
    tapIdleNose();
    const auto frames = film<std::pair<int, engine::Vec2>>(0.7, [&] {
      return std::make_pair(shownFrame(page->nose, "page6_nose%d.png", {1, 2, 3}),
                            engine::Vec2(page->drawing->getScaleX() / page->baseScaleX,
                                         page->drawing->getScaleY() / page->baseScaleY));
    });
    for (const auto& [t, sample] : frames) {
      // The tap's two frames ran the first steps.
      const double phase = t + 2.0 / 60.0;
      const int frame = phase < 0.15 - 1e-6   ? 1
                        : phase < 0.3 - 1e-6  ? 2
                        : phase < 0.45 - 1e-6 ? 3
                                              : 0;
      EXPECT_EQ(sample.first, frame) << "at " << t;
      float wantX, wantY;
      if (phase < 0.35) {
        const float u = static_cast<float>(phase / 0.35);
        wantX = 1.f + 0.1f * u;
        wantY = stretch.fromY + (stretch.peakY - stretch.fromY) * u;
      } else if (phase < 0.5) {
        const float u = static_cast<float>((phase - 0.35) / 0.15);
        wantX = 1.1f - 0.1f * u;
        wantY = stretch.peakY + (stretch.endY - stretch.peakY) * u;
      } else {
        wantX = 1.f;
        wantY = stretch.endY;
      }
      EXPECT_NEAR(sample.second.x, wantX, 0.005f) << "at " << t;
      EXPECT_NEAR(sample.second.y, wantY, 0.02f) << "at " << t;
    }
  }
}

TEST_F(Page6Test, SneezeThrowsTheDrawingAcrossAndBlowsACopyIntoTheMiddle) {
  page_6* page = open();
  ASSERT_NE(page, nullptr);
  const float left = W() / 2.f - 110.f;
  const float right = W() / 2.f + 130.f;
  // The drawing changes sides at every sneeze, always back at its base scale; the copy flies
  // from there to the middle over 0.15 s, turning once and growing to three times its size.
  std::set<std::string> sneezes;
  for (int i = 0; i < 8; ++i) {
    const float side = i % 2 == 0 ? right : left;
    h().clearAudio();
    sneezeNow();
    for (const std::string& call : audio()) {
      if (call.rfind(kSneezePrefix, 0) == 0) sneezes.insert(call);
    }
    ASSERT_EQ(page->sneezeState, page_6::kSneezed);
    const engine::Vec2 from(side, H() / 2.f + 115.f);
    EXPECT_EQ(page->drawing->getPosition(), from);
    engine::Sprite* copy = page->sneezeCopy;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), page->drawing->getTexture());
    EXPECT_EQ(copy->getLocalZOrder(), 100);
    EXPECT_EQ(copy->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    struct Pose {
      engine::Vec2 at;
      float rotation, scale;
    };
    const auto flight = film<Pose>(0.2, [&] {
      return Pose{copy->getPosition(), copy->getRotation(), copy->getScaleX()};
    });
    for (const auto& [t, pose] : flight) {
      const float u = std::min(1.f, static_cast<float>((t + 2.0 / 60.0) / 0.15));
      EXPECT_NEAR(pose.at.x, from.x + (W() / 2.f - from.x) * u, 0.5f) << "at " << t;
      EXPECT_NEAR(pose.at.y, from.y + (H() / 2.f - from.y) * u, 0.5f) << "at " << t;
      EXPECT_NEAR(pose.rotation, 360.f * u, 0.5f) << "at " << t;
      EXPECT_NEAR(pose.scale, 1.f + 2.f * u, 0.01f) << "at " << t;
    }
    EXPECT_EQ(copy->getPosition(), engine::Vec2(W() / 2.f, H() / 2.f));
    EXPECT_FLOAT_EQ(copy->getScaleX(), 3.f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 3.f);
    EXPECT_NEAR(copy->getRotation(), 360.f, 1e-3f);
    EXPECT_FLOAT_EQ(page->drawing->getScaleX(), page->baseScaleX);
    EXPECT_FLOAT_EQ(page->drawing->getScaleY(), page->baseScaleY);
    h().tap(middle());
    h().stepSeconds(2.1);
    ASSERT_EQ(page->sneezeState, page_6::kCalm);
  }
  // Either sneeze can come.
  EXPECT_EQ(sneezes.size(), 2u);
}

TEST_F(Page6Test, QuickTapsStillLeaveTheDrawingAtItsBaseScaleAfterTheSneeze) {
  // Each tap comes the moment the nose is idle (0.45 s), while the 0.5 s stretch still eases.
  page_6* page = open();
  ASSERT_NE(page, nullptr);
  sneezeNow();
  h().stepSeconds(0.5);
  EXPECT_FLOAT_EQ(page->drawing->getScaleX(), page->baseScaleX);
  EXPECT_FLOAT_EQ(page->drawing->getScaleY(), page->baseScaleY);
}

TEST_F(Page6Test, CopyLeavesAndThePageCalmsInTheSameFrame) {
  // The copy's call after RemoveSelf runs in the frame in which the copy leaves the page.
  page_6* page = open();
  ASSERT_NE(page, nullptr);
  sneezeNow();
  h().stepSeconds(0.2);
  engine::Sprite* copy = page->sneezeCopy;
  ASSERT_NE(copy, nullptr);
  copy->retain();
  h().tap(middle());
  ASSERT_EQ(page->sneezeState, page_6::kSliding);
  int frames = 2;
  while (copy->getParent() && frames < 200) {
    EXPECT_EQ(page->sneezeState, page_6::kSliding);
    h().step();
    ++frames;
  }
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_EQ(copy->getPosition(), engine::Vec2(W() / 2.f, -300.f));
  EXPECT_EQ(page->sneezeState, page_6::kCalm);
  EXPECT_EQ(page->sneezeCopy, nullptr);
  EXPECT_NEAR(frames, 120, 2);
  copy->release();
}

TEST_F(Page6Test, WithoutADrawingTheNoseStillSneezesAndCalmsDownOnATap) {
  for (const frametest::NoDrawingCase& row : frametest::noDrawingCases()) {
    page_6* page = openWithout(row);
    ASSERT_NE(page, nullptr) << row.note;
    EXPECT_EQ(page->drawing, nullptr) << row.note;
    EXPECT_FALSE(h().logContains("file exist")) << row.note;
    h().clearAudio();
    sneezeNow();
    EXPECT_EQ(page->sneezeState, page_6::kSneezed) << row.note;
    EXPECT_EQ(page->sneezeCopy, nullptr) << row.note;
    EXPECT_TRUE(page->afterSneeze->isVisible()) << row.note;
    EXPECT_EQ(playedLike("playEffect(snd/page_6/page6_runnynose2"), 2u) << row.note;
    EXPECT_EQ(playedLike(kSneezePrefix), 1u) << row.note;

    // With no copy to tap, any tap sends the sneeze away as the copy's would.
    h().clearAudio();
    h().tap(besideCopy());
    EXPECT_EQ(page->sneezeState, page_6::kSliding) << row.note;
    EXPECT_EQ(audio(), std::vector<std::string>{kRunny1}) << row.note;
    EXPECT_TRUE(page->beforeSneeze->isVisible()) << row.note;
    h().tap(nose());
    EXPECT_EQ(page->sneezeState, page_6::kSliding) << row.note;
    h().stepSeconds(2.0);
    EXPECT_EQ(page->sneezeState, page_6::kCalm) << row.note;
    tapIdleNose();
    EXPECT_EQ(page->sneezeState, page_6::kStretched) << row.note;
    leaveScene();
  }
}

TEST_F(Page6Test, CloudModeUsesTheGalleryPicture) {
  page_6* page = open(true);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->pageUiCloud, nullptr);
  ASSERT_NE(page->drawing, nullptr);
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "temp/page6_s.png]"));
  h().step();
  sneezeNow();
  ASSERT_NE(page->sneezeCopy, nullptr);
  EXPECT_EQ(page->sneezeCopy->getParent(), page);
  h().stepSeconds(0.2);
  h().tap(middle());
  h().stepSeconds(2.1);
  EXPECT_EQ(page->sneezeState, page_6::kCalm);
  removeLayerHolding(page);
}

TEST_F(Page6Test, LeavingMidwayLeavesNothingRunning) {
  struct Row {
    int noseTaps;  // taps before the moment
    bool tapCopy;  // then a tap on the copy
    double wait;   // seconds into what runs then
    const char* note;
  };
  for (const Row& row :
       {Row{1, false, 0.1, "while stretching"}, Row{3, false, 0.05, "while the copy flies in"},
        Row{3, true, 1.0, "while the copy slides away"}}) {
    page_6* page = open();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < row.noseTaps; ++i) tapIdleNose();
    if (row.tapCopy) {
      h().stepSeconds(0.2);
      h().tap(middle());
    }
    h().stepSeconds(row.wait);
    std::vector<engine::Node*> parts = {page->nose};
    if (page->sneezeCopy) parts.push_back(page->sneezeCopy);
    if (page->drawing) parts.push_back(page->drawing);
    leaveAndExpectNothingRunning(parts, 2.5, row.note);
  }
}

TEST_F(Page6Test, ScreenshotShowsTheFaceTheNoseAndTheDrawing) {
  page_6* page = open();
  ASSERT_NE(page, nullptr);
  h().step(30);
  auto screen = screenshot();
  // The face is 800 points wide, so the background shows at the sides.
  EXPECT_TRUE(showsPicture(*screen, page->background, {50.f + 171.f, 384.f}));
  EXPECT_TRUE(showsPicture(*screen, page->beforeSneeze, {400.f, 100.f}));
  // Nothing hangs on the right yet.
  EXPECT_TRUE(showsPicture(*screen, page->beforeSneeze, {400.f + 130.f, 384.f - 30.f}));
  EXPECT_TRUE(showsPicture(*screen, page->nose, {285.f, 102.f}));
  // The drawing (white) below the nose; the nose covers its top.
  EXPECT_TRUE(showsColour(*screen, {W() / 2.f - 110.f, H() / 2.f + 30.f}, {255, 255, 255}));

  sneezeNow();
  h().stepSeconds(0.3);
  screen = screenshot();
  // The copy covers the middle at three times its size; the sides still show the background.
  EXPECT_TRUE(showsColour(*screen, middle(), {255, 255, 255}));
  EXPECT_TRUE(showsColour(*screen, {W() / 2.f - 440.f, 40.f}, {255, 255, 255}));
  EXPECT_TRUE(showsPicture(*screen, page->background, {30.f + 171.f, 384.f}));
}

}  // namespace
