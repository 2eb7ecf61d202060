// Story page 15, photo shoot, driven through the harness: the three sets and their waits, the
// photo rule and the shutter, the shine of set 2, the car of set 3, the three ways of finding
// the drawing, leaving mid-animation and the layout on screen.

#include <functional>
#include <string>

#include "PageTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_15.h"

namespace {

using pagetest::Drawing;

constexpr const char* kPark = "img/page/page_15/park.png";
constexpr const char* kFigure = "img/page/page_15/figuar.png";
constexpr const char* kCar = "img/page/page_15/car.png";
constexpr const char* kSpark = "img/page/page_15/spark.png";
constexpr const char* kEffect = "img/page/page_15/effect.png";
constexpr const char* kShutter = "playEffect(snd/page_9/camera_1.mp3";

class Page15Test : public pagetest::StoryPageTest {
 protected:
  page_15* openPage15(Drawing mode = Drawing::Story) {
    page_15* page = open<page_15>(15, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  // A touch somewhere on the page, away from the buttons.
  void touch() { tapAt({300.f, 400.f}); }
  size_t shown(const char* picture) { return h().findAllByPicture(picture).size(); }
  // Waits until the set is ready and takes its photo.
  void photo(page_15* page) {
    ASSERT_TRUE(stepUntil([&] { return page->isReady; }, 3.5));
    touch();
  }
};

TEST_F(Page15Test, TheSetsFollowEachOtherAsPhotosAreTaken) {
  page_15* page = openPage15();
  ASSERT_NE(page, nullptr);
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  runTimeline({
      {0.0, "set 1 is built with the park and the drawing", nullptr,
       [&] {
         EXPECT_EQ(page->stageNumber, 1);
         EXPECT_FALSE(page->isReady);
         EXPECT_EQ(shown(kPark), 1u);
         EXPECT_EQ(drawingCopies(), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_9/cameraman_2.mp3"), 1u);
         h().clearAudio();
       }},
      {0.5, "a touch before the set is ready does nothing, not even the shutter", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->stageNumber, 1);
         EXPECT_EQ(playedLike(kShutter), 0u);
       }},
      {0.95, "still not ready just before 1 s", nullptr, [&] { EXPECT_FALSE(page->isReady); }},
      {1.05, "ready after 1 s: the photo leads to set 2", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->stageNumber, 2);
         EXPECT_FALSE(page->isReady);
         EXPECT_EQ(playedLike(kShutter), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_9/cameraman_1.mp3"), 1u);
         EXPECT_EQ(shown(kPark), 0u);
         EXPECT_EQ(shown("img/page/page_15/cloud.png"), 0u);  // it left with the park
         EXPECT_EQ(shown(kFigure), 1u);
         EXPECT_NE(page->shineShape, nullptr);
         EXPECT_NE(page->shineClip, nullptr);
         EXPECT_EQ(drawingCopies(), 1u);
       }},
      {1.1, "a second touch finds the set not ready", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->stageNumber, 2);
         EXPECT_EQ(playedLike(kShutter), 1u);
       }},
      {1.98, "set 2 is still not ready just before 1 s", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->stageNumber, 2);
         EXPECT_EQ(playedLike(kShutter), 1u);
       }},
      {2.0, "a photo within 1.1 s of set 2 leads to the car", [&] { photo(page); },
       [&] {
         EXPECT_EQ(page->stageNumber, 3);
         EXPECT_EQ(shown(kFigure), 0u);
         EXPECT_EQ(page->shineShape, nullptr);
         EXPECT_EQ(shown(kEffect), 0u);  // the figure's glass does not stay over the car
         EXPECT_EQ(shown(kCar), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_9/cameraman_3.mp3"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_15/claxon.wav"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_15/car_stop.wav"), 0u);
         // The shine still runs out its time and removes itself.
         EXPECT_NE(page->shineClip, nullptr);
         EXPECT_EQ(h().findAll<engine::ClippingNode>().size(), 1u);
       }},
      {2.3, "the shine has removed itself 1.1 s after set 2 was built", nullptr,
       [&] {
         EXPECT_EQ(page->shineClip, nullptr);
         EXPECT_TRUE(h().findAll<engine::ClippingNode>().empty());
       }},
      {2.5, "the car drives in, moving and growing together at an even pace", nullptr,
       [&] {
         EXPECT_EQ(playedLike("playEffect(snd/page_15/car_stop.wav"), 0u);
         ASSERT_NE(page->setPicture, nullptr);
         const float byX = (W / 2.f + 900.f - page->setPicture->getPositionX()) / 500.f;
         const float byY = (H / 2.f + 500.f - page->setPicture->getPositionY()) / 500.f;
         const float byScale = (page->setPicture->getScale() - 0.3f) / 0.4f;
         EXPECT_GT(byX, 0.2f);
         EXPECT_LT(byX, 0.6f);
         EXPECT_NEAR(byY, byX, 0.01f);
         EXPECT_NEAR(byScale, byX, 0.01f);
         EXPECT_EQ(shown(kEffect), 0u);
       }},
      {2.7, "the car stops with its sound 0.5 s into set 3", nullptr,
       [&] { EXPECT_EQ(playedLike("playEffect(snd/page_15/car_stop.wav"), 1u); }},
      {3.3, "the car has arrived and carries the drawing", nullptr,
       [&] {
         ASSERT_NE(page->setPicture, nullptr);
         EXPECT_EQ(page->setPicture->getPosition(), engine::Vec2(W / 2.f + 400.f, H / 2.f));
         EXPECT_FLOAT_EQ(page->setPicture->getScale(), 0.7f);
         ASSERT_NE(page->poseDrawing, nullptr);
         EXPECT_EQ(page->poseDrawing->getParent(), page->setPicture);
       }},
      {5.0, "the car's set needs 3 s", [&] { touch(); }, [&] { EXPECT_EQ(page->stageNumber, 3); }},
      {5.2, "then the cycle starts again at the park", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->stageNumber, 1);
         EXPECT_EQ(shown(kCar), 0u);
         EXPECT_EQ(shown(kPark), 1u);
         EXPECT_EQ(drawingCopies(), 1u);  // the car took its copy with it
         EXPECT_EQ(playedLike(kShutter), 3u);
       }},
  });
}

TEST_F(Page15Test, EachSetPlacesItsPicturesAsLaidOut) {
  page_15* page = openPage15();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  // Set 2's glass and the spark that sweeps across it, clipped to the glass, from the moment
  // the set is built until the sweep is over.
  auto shineOf = [&](page_15* p) {
    ASSERT_NE(p->shineShape, nullptr);
    EXPECT_EQ(p->shineShape->getResourceName(), kEffect);
    EXPECT_EQ(p->shineShape->getPosition(), engine::Vec2(W / 2.f, H / 2.f - 10.f));
    EXPECT_EQ(p->shineShape->getLocalZOrder(), 15);
    ASSERT_NE(p->shineClip, nullptr);
    EXPECT_EQ(p->shineClip->getStencil(), p->shineShape);
    EXPECT_EQ(p->shineClip->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(p->shineClip->getLocalZOrder(), 20);
    EXPECT_FLOAT_EQ(p->shineClip->getAlphaThreshold(), 0.05f);
    const float w = p->setPicture->getContentSize().width;
    EXPECT_EQ(p->shineClip->getContentSize(), p->setPicture->getContentSize());
    auto* spark = static_cast<engine::Sprite*>(h().findByPicture(kSpark));
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getParent(), p->shineClip);
    EXPECT_EQ(spark->getLocalZOrder(), 12);
    EXPECT_EQ(spark->getPosition(), engine::Vec2(w - 200.f, -200.f));
    // It jumps to the lower right at once and sweeps up to the upper left over 1 s.
    h().step(30);
    EXPECT_NEAR(spark->getPositionX(), 300.f, 2.f * w / 60.f);
    EXPECT_NEAR(spark->getPositionY(), 500.f, 1000.f / 60.f);
    h().step(31);
    EXPECT_EQ(spark->getPosition(), engine::Vec2(300.f - w, 1000.f));
  };
  struct Row {
    int stage;
    const char* picture;
    engine::Vec2 picturePlace;
    int pictureZ;
    engine::Vec2 drawingPlace;  // in the page, or in the car for set 3
    int drawingZ;
    float drawingScale;
  };
  const Row rows[] = {
      {1, kPark, {W / 2.f, H / 2.f - 200.f}, 5, {W / 2.f, 270.f}, 2, 1.2f},
      {2, kFigure, {W / 2.f, H / 2.f - 10.f}, 5, {W / 2.f + 20.f, 180.f}, 7, 1.2f},
      {3, kCar, {W / 2.f + 900.f, H / 2.f + 500.f}, 5, {400.f, 620.f}, 7, 0.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stage);
    if (row.stage > 1) {
      // The photo rule itself, so that the set is seen before its first frame.
      ASSERT_TRUE(stepUntil([&] { return page->isReady; }, 3.5));
      page->onTouchesBegan({}, nullptr);
    }
    ASSERT_EQ(page->stageNumber, row.stage);
    ASSERT_NE(page->setPicture, nullptr);
    EXPECT_EQ(page->setPicture->getResourceName(), row.picture);
    EXPECT_EQ(page->setPicture->getPosition(), row.picturePlace);
    EXPECT_EQ(page->setPicture->getLocalZOrder(), row.pictureZ);
    ASSERT_NE(page->poseDrawing, nullptr);
    EXPECT_EQ(page->poseDrawing->getPosition(), row.drawingPlace);
    EXPECT_EQ(page->poseDrawing->getLocalZOrder(), row.drawingZ);
    EXPECT_FLOAT_EQ(page->poseDrawing->getScale(), row.drawingScale);
    EXPECT_EQ(page->poseDrawing->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
    if (row.stage == 2) shineOf(page);
  }
  // Set 3's car starts small and high on the right and drives in over 1 s.
  EXPECT_FLOAT_EQ(page->setPicture->getScale(), 0.3f);
  h().stepSeconds(1.0);
  EXPECT_EQ(page->setPicture->getPosition(), engine::Vec2(W / 2.f + 400.f, H / 2.f));
  EXPECT_FLOAT_EQ(page->setPicture->getScale(), 0.7f);
  // Set 1's cloud drifts inside the park: 1000 points left over 240 s.
  photo(page);
  engine::Node* cloud = h().findByPicture("img/page/page_15/cloud.png");
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->getParent(), page->setPicture);
  EXPECT_EQ(cloud->getLocalZOrder(), 5);
  EXPECT_FLOAT_EQ(cloud->getScale(), 1.f);
  EXPECT_NEAR(cloud->getPositionX(), W / 2.f, 0.5f);
  EXPECT_EQ(cloud->getPositionY(), 700.f);
  h().stepSeconds(24.0);
  EXPECT_NEAR(cloud->getPositionX(), W / 2.f - 100.f, 0.5f);
}

TEST_F(Page15Test, TheShutterBarsMeetInTheMiddleAndGoBack) {
  page_15* page = openPage15();
  const float H = page->visibleSize.height;
  ASSERT_NE(page->shutterTop, nullptr);
  ASSERT_NE(page->shutterBottom, nullptr);
  for (engine::Sprite* bar : {page->shutterTop, page->shutterBottom}) {
    EXPECT_EQ(bar->getLocalZOrder(), 100);
    EXPECT_EQ(bar->getOpacity(), 60);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 3.f);
  }
  EXPECT_EQ(page->shutterTop->getPositionY(), H / 2.f + 920.f);
  EXPECT_EQ(page->shutterBottom->getPositionY(), H / 2.f - 920.f);
  // At rest both bars are off the screen, and hidden so that no frame draws them.
  EXPECT_GE(page->shutterTop->getBoundingBox().getMinY(), H);
  EXPECT_LE(page->shutterBottom->getBoundingBox().getMaxY(), 0.f);
  EXPECT_FALSE(page->shutterTop->isVisible());
  EXPECT_FALSE(page->shutterBottom->isVisible());
  photo(page);
  h().step(4);  // 0.1 s after the touch began (the tap took two frames) the bars have closed
  EXPECT_NEAR(page->shutterTop->getPositionY(), H / 2.f + 320.f, 1.f);
  EXPECT_NEAR(page->shutterBottom->getPositionY(), H / 2.f - 320.f, 1.f);
  EXPECT_LE(page->shutterTop->getBoundingBox().getMinY(), H / 2.f);
  EXPECT_GE(page->shutterBottom->getBoundingBox().getMaxY(), H / 2.f);
  EXPECT_TRUE(page->shutterTop->isVisible());
  EXPECT_TRUE(page->shutterBottom->isVisible());
  h().stepSeconds(0.15);
  EXPECT_EQ(page->shutterTop->getPositionY(), H / 2.f + 920.f);
  EXPECT_EQ(page->shutterBottom->getPositionY(), H / 2.f - 920.f);
  EXPECT_FALSE(page->shutterTop->isVisible());
}

TEST_F(Page15Test, EveryWayOfFindingTheDrawingRunsTheCycle) {
  for (Drawing mode : {Drawing::Story, Drawing::Cloud, Drawing::None}) {
    SCOPED_TRACE(pagetest::nameOf(mode));
    page_15* page = openPage15(mode);
    const size_t copies = mode == Drawing::None ? 0u : 1u;
    for (int stage : {1, 2, 3, 1, 2}) {
      SCOPED_TRACE(stage);
      EXPECT_EQ(page->stageNumber, stage);
      EXPECT_EQ(drawingCopies(), copies);
      EXPECT_EQ(page->poseDrawing != nullptr, copies == 1u);
      EXPECT_NE(page->setPicture, nullptr);
      photo(page);
    }
    leaveScene();
  }
}

TEST_F(Page15Test, ACopyThatCannotBeMadeLeavesNoStalePointer) {
  // The car's copy leaves with the car; when the next set cannot make its own copy, the page
  // must not keep the one that just went and remove it again at the photo after.
  page_15* page = openPage15();
  photo(page);
  photo(page);
  ASSERT_EQ(page->stageNumber, 3);
  ASSERT_NE(page->poseDrawing, nullptr);
  page->drawingPath = h().writablePath() + "my/gone.png";
  photo(page);
  EXPECT_EQ(page->stageNumber, 1);
  EXPECT_EQ(page->poseDrawing, nullptr);
  photo(page);
  photo(page);
  EXPECT_EQ(page->stageNumber, 3);
  EXPECT_EQ(page->poseDrawing, nullptr);
  EXPECT_NE(page->setPicture, nullptr);
}

TEST_F(Page15Test, LeavingMidAnimationLeavesNothingRunning) {
  leaveAtEach<page_15>(15,
                       {
                           {"waiting for set 1", [](page_15*) {}},
                           {"shutter closing and the shine sweeping",
                            [&](page_15* p) {
                              photo(p);
                              h().stepSeconds(0.05);
                            }},
                           {"car driving in",
                            [&](page_15* p) {
                              photo(p);
                              photo(p);
                              h().stepSeconds(0.3);
                            }},
                       },
                       3.5);
}

TEST_F(Page15Test, ScreenshotsShowTheDrawingInEachSet) {
  page_15* page = openPage15();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  const engine::Color4B white(255, 255, 255, 255);
  h().stepSeconds(1.0);
  // Set 1: the drawing shows through the park's window; the park covers the lower corners.
  EXPECT_TRUE(near(screenPixel({W / 2.f + 100.f, 330.f}), white));
  EXPECT_TRUE(near(screenPixel({W / 2.f - 400.f, 60.f}), pictureColour(kPark, 283, 260)));

  photo(page);
  h().stepSeconds(0.5);
  // Set 2: the drawing inside the glass rim; the figure box shows round the glass; the spark,
  // halfway through its sweep, shows on the rim's left side but not above the rim.
  EXPECT_TRUE(near(screenPixel({W / 2.f + 20.f, 360.f}), white));
  EXPECT_TRUE(
      near(screenPixel({W / 2.f + 330.f, H / 2.f - 10.f}), pictureColour(kFigure, 680, 330)));
  auto* spark = static_cast<engine::Sprite*>(h().findByPicture(kSpark));
  ASSERT_NE(spark, nullptr);
  const engine::Vec2 onRim(W / 2.f - 240.f, 400.f);
  const engine::Vec2 aboveRim(W / 2.f - 240.f, 720.f);
  for (const engine::Vec2& at : {onRim, aboveRim}) {
    const engine::Vec2 local = spark->convertToNodeSpace(at);
    ASSERT_TRUE(local.x > 10.f && local.x < 110.f && local.y > 10.f && local.y < 510.f)
        << "the spark is not over (" << at.x << ", " << at.y << ")";
    const engine::Color4B sparkColour =
        pictureColour(kSpark, static_cast<int>(local.x), static_cast<int>(local.y));
    EXPECT_EQ(near(screenPixel(at), sparkColour), at == onRim) << at.y;
  }

  photo(page);
  h().stepSeconds(1.2);
  // Set 3: the drawing sits in the car, at the car's scale times 0.5.
  ASSERT_NE(page->poseDrawing, nullptr);
  const engine::Vec2 seat = page->poseDrawing->convertToWorldSpace(engine::Vec2(150.f, 150.f));
  EXPECT_TRUE(near(screenPixel(seat), white));
  EXPECT_NEAR(page->poseDrawing->getBoundingBox().size.width * 0.7f, 105.f, 0.5f);
  EXPECT_TRUE(near(screenPixel({W / 2.f + 400.f, H / 2.f - 200.f}), pictureColour(kCar, 500, 95)));
}

}  // namespace
