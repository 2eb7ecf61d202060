// The skeletal-animation node: animation names and durations, tracks that loop or play once,
// and drawing the first attachment from the atlas or a placeholder.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/addons/SkeletonAnimation.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"

namespace engine {
namespace {

// The tests write a small skeleton, an atlas and sometimes its picture into the harness's writable
// folder, load them as a node, and check names, track times and drawn pixels. The fixture writes
// this JSON during set-up, but a test has to write the atlas itself before it makes a node. An
// animation's duration is its last key time, here 1.5 for "animation" and 0.25 for "blink". A
// separate test at the end loads the generated resources instead and is skipped when they are
// absent.
const char* kSkeleton = R"({
  "skeleton": {"width": 40, "height": 30},
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "planet"}],
  "skins": {"default": {"body": {"planet": {"x": 0, "y": 0, "width": 20, "height": 20}}}},
  "animations": {
    "animation": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0},
                                                {"time": 1.5, "angle": 10}]}}},
    "blink": {"slots": {"body": {"color": [{"time": 0.25, "color": "ffffffff"}]}}}
  }
})";

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = Scene::create();
    harness_.runScene(scene_);
    dir_ = harness_.writablePath();
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(dir_ + "planet merge.json") << kSkeleton;
  }
  // An atlas whose page is a 4 x 4 picture, all red, with the region "planet".
  void writeAtlas(bool withPicture, const std::string& region = "planet") {
    // The region name is a parameter so that a test can write an atlas that lacks the skeleton's
    // "planet" attachment. The page picture is named here whether or not it gets written.
    std::ofstream(dir_ + "planet merge.atlas")
        << "\nplanet merge.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\n"
        << "repeat: none\n"
        << region << "\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n"
        << "  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";
    if (withPicture) {
      Image red;
      // Four bytes per pixel, all starting at zero. Setting only the first and last of each four
      // gives opaque red.
      std::vector<uint8_t> px(4 * 4 * 4);
      for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 255;
        px[i + 3] = 255;
      }
      ASSERT_TRUE(red.initWithRawData(px.data(), 4, 4, true));
      ASSERT_TRUE(red.saveToFile(dir_ + "planet merge.png", true));
    }
  }
  SkeletonAnimation* make() {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(
        dir_ + "planet merge.json", dir_ + "planet merge.atlas", 1.f);
    // A failed load is returned as null for the test to check. Only a real node joins the scene,
    // where stepping the harness advances its tracks.
    if (node) scene_->addChild(node);
    return node;
  }

  testing::Harness harness_;
  Scene* scene_ = nullptr;
  std::string dir_;
};

TEST_F(SkeletonTest, KnowsItsAnimationsAndTheirDurations) {
  writeAtlas(false);
  SkeletonAnimation* node = make();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getAnimationNames(), (std::vector<std::string>{"animation", "blink"}));
  EXPECT_FLOAT_EQ(node->getAnimationDuration("animation"), 1.5f);
  EXPECT_FLOAT_EQ(node->getAnimationDuration("blink"), 0.25f);
  // An unknown name gives -1, which no real duration can be. Trying to play it fails and leaves
  // the track empty.
  EXPECT_FLOAT_EQ(node->getAnimationDuration("missing"), -1.f);
  EXPECT_FALSE(node->setAnimation(0, "missing", true));
  EXPECT_EQ(node->getCurrentAnimation(0), "");
}

TEST_F(SkeletonTest, LoopingTrackWrapsAndAOnceTrackHoldsItsEnd) {
  writeAtlas(false);
  SkeletonAnimation* node = make();
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->setAnimation(0, "animation", true));
  ASSERT_TRUE(node->setAnimation(1, "animation", false));
  // Two seconds into a 1.5-second animation, the looping track has wrapped to 2.0 - 1.5 = 0.5,
  // while the other is held at 1.5. The wrapped time depends on the frame steps, so it gets a
  // tolerance; the held time is compared as a float value.
  harness_.stepSeconds(2.0);
  EXPECT_EQ(node->getCurrentAnimation(0), "animation");
  EXPECT_NEAR(node->getTrackTime(0), 0.5f, 0.02f);
  EXPECT_FALSE(node->isTrackComplete(0));
  EXPECT_FLOAT_EQ(node->getTrackTime(1), 1.5f);
  EXPECT_TRUE(node->isTrackComplete(1));
  node->setAnimation(1, "blink", true);  // replacing starts from the beginning
  EXPECT_FLOAT_EQ(node->getTrackTime(1), 0.f);
}

TEST_F(SkeletonTest, DrawsTheAttachmentFromTheAtlasOrAPlaceholder) {
  struct Row {
    bool picture;
    const char* region;
    bool expectRegion;
  };
  // The region is drawn only when the picture exists and the atlas has the attachment's name. The
  // second row lacks the picture and the third has the wrong name; both must still load and draw
  // something.
  const Row rows[] = {{true, "planet", true}, {false, "planet", false}, {true, "other", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.region);
    writeAtlas(row.picture, row.region);
    SkeletonAnimation* node = make();
    ASSERT_NE(node, nullptr);
    node->setPosition({32.f, 32.f});
    EXPECT_EQ(node->getDrawnRegion(), row.expectRegion ? "planet" : "");
    RenderSurface surface(64, 64);
    Renderer renderer(surface);
    renderer.drawTree(node);
    Color4B centre = surface.getPixel(32, 32);
    EXPECT_GT(centre.a, 0) << "something is drawn at the origin";
    if (row.expectRegion) {
      EXPECT_EQ(centre, Color4B(255, 0, 0, 255));
      // The 4 x 4 region is stretched to the attachment's 20 x 20 about the node's position,
      // covering x 22..42. Pixel 44 is therefore outside.
      EXPECT_EQ(surface.getPixel(32 + 12, 32).a, 0) << "20 points wide";
    }
    node->removeFromParent();
    // Deletes the picture so that the next row, which writes none, does not find the one left by
    // this row.
    std::remove((dir_ + "planet merge.png").c_str());
  }
}

// Each case spoils one file and keeps the other valid, so either one alone is enough to fail the
// load. The picture is not among them: a node without it still loads.
TEST_F(SkeletonTest, MissingOrBrokenFilesGiveNull) {
  writeAtlas(false);
  EXPECT_EQ(SkeletonAnimation::createWithJsonFile(dir_ + "none.json", dir_ + "planet merge.atlas"),
            nullptr);
  EXPECT_EQ(SkeletonAnimation::createWithJsonFile(dir_ + "planet merge.json", dir_ + "none.atlas"),
            nullptr);
  std::ofstream(dir_ + "broken.json") << "{ not json";
  EXPECT_EQ(
      SkeletonAnimation::createWithJsonFile(dir_ + "broken.json", dir_ + "planet merge.atlas"),
      nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The planet the home and my-planet screens show loads from the generated resources, with the
// looping animation they play.
TEST(SkeletonResources, ThePlanetLoadsWithItsAnimation) {
  testing::Harness harness;
  // An empty full path means the file was not found on the search paths.
  if (FileUtils::getInstance()->fullPathForFilename("img/myplanet/planet merge.json").empty()) {
    GTEST_SKIP() << "generated resources not built";
  }
  SkeletonAnimation* planet = SkeletonAnimation::createWithJsonFile(
      "img/myplanet/planet merge.json", "img/myplanet/planet merge.atlas", 1.f);
  ASSERT_NE(planet, nullptr);
  EXPECT_TRUE(planet->hasAnimation("animation"));
  // The length comes from the generated file, so the test asks only that it is positive.
  EXPECT_GT(planet->getAnimationDuration("animation"), 0.f);
  EXPECT_TRUE(planet->setAnimation(0, "animation", true));
}

}  // namespace
}  // namespace engine
