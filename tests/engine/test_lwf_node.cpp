// The vector-animation node: plays its frames once from the moment it is on stage.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/addons/LwfNode.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Gives each test a running scene and a description of 60 frames at 30 per second, which is two
// seconds of play.
class LwfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = Scene::create();
    harness_.runScene(scene_);
    path_ = harness_.writablePath() + "logo.lwf";
    // The unnamed stream closes at the end of the statement, so the file is complete before a test
    // loads it.
    std::ofstream(path_) << R"({"width": 1400, "height": 768, "frameRate": 30, "frames": 60})";
  }
  testing::Harness harness_;
  Scene* scene_ = nullptr;
  std::string path_;
};

TEST_F(LwfTest, PlaysOnceFromEntryAndHoldsTheLastFrame) {
  LwfNode* node = LwfNode::create(path_);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getTotalFrames(), 60);
  // The node has no parent during the next steps, so the test holds its own reference until the
  // scene has one; releasing before addChild could free the node.
  node->retain();
  harness_.step(30);
  EXPECT_EQ(node->getCurrentFrame(), 0) << "waits until it is on stage";
  scene_->addChild(node);
  node->release();
  harness_.stepSeconds(1.0);
  // One second at 30 frames per second leads to frame 30. After two seconds 60 frames have passed,
  // but counting starts at 0, so it stops at 59.
  EXPECT_EQ(node->getCurrentFrame(), 30);
  EXPECT_FALSE(node->isFinished());
  harness_.stepSeconds(1.0);
  EXPECT_TRUE(node->isFinished());
  EXPECT_EQ(node->getCurrentFrame(), 59);
  harness_.stepSeconds(2.0);
  EXPECT_EQ(node->getCurrentFrame(), 59) << "played once, not looped";
}

TEST_F(LwfTest, MissingOrBrokenFilesGiveNull) {
  EXPECT_EQ(LwfNode::create(harness_.writablePath() + "none.lwf"), nullptr);
  std::string broken = harness_.writablePath() + "broken.lwf";
  // The file exists but is not the JSON description that SetUp writes, so loading it must give
  // null as well.
  std::ofstream(broken) << "LWF\x01binary";
  EXPECT_EQ(LwfNode::create(broken), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(LwfResources, TheLogoAnimationLoads) {
  testing::Harness harness;
  const char* path = "lwf/quindlemar_logo_line/quindlemar_logo_line.lwf";
  // An empty result means the name was not found, and the test is then skipped instead of failing.
  if (FileUtils::getInstance()->fullPathForFilename(path).empty()) {
    GTEST_SKIP() << "generated resources not built";
  }
  LwfNode* logo = LwfNode::create(path);
  ASSERT_NE(logo, nullptr);
  EXPECT_GT(logo->getTotalFrames(), 1);
}

}  // namespace
}  // namespace engine
