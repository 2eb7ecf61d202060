// A screenshot shows what a screen would: the frame buffer's colours, always opaque.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"

namespace engine {
namespace {

using rendertest::near;

class ScreenshotTest : public testing::EngineTest {};

// Draws a straight-alpha colour with the given blend over an opaque white scene.
class BlendedPatch : public Node, public RenderDrawable {
 public:
  static BlendedPatch* create(Color4B c, BlendFunc b) {
    auto* n = createAutoreleased<BlendedPatch>();
    n->colour_ = c;
    n->blend_ = b;
    return n;
  }
  bool init() override { return Node::init(); }
  void draw(Renderer& r) override { r.fillRect(Rect(0, 0, 200, 200), colour_, blend_); }

 private:
  Color4B colour_;
  BlendFunc blend_;
};

TEST_F(ScreenshotTest, BlendsThatLowerAlphaStillShowTheirColourOpaque) {
  struct Row {
    BlendFunc blend;
    Color4B expected;
  };
  // Grey (200) at half alpha over white: GL gives 200*0.5 + 255*0.5 for the colour, while the
  // stored alpha drops to 0.75 with the straight-alpha pair.
  const Row rows[] = {
      {BlendFunc::ALPHA_NON_PREMULTIPLIED, {227, 227, 227, 255}},
      {BlendFunc::ALPHA_PREMULTIPLIED, {255, 255, 255, 255}},  // 200 + 255*0.5, saturated
  };
  for (const Row& row : rows) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    auto* patch = BlendedPatch::create({200, 200, 200, 128}, row.blend);
    patch->setPosition(100, 100);
    scene->addChild(patch);
    harness().runScene(scene);
    const std::string path = harness().writablePath() + "shot.png";
    ASSERT_TRUE(Renderer::saveScreenshot(harness().runningScene(), path));
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(path));
    // Image rows run top first; the patch covers y 100..300 from the bottom of 768.
    EXPECT_TRUE(near(shot.getPixel(200, 768 - 200), row.expected))
        << "blend " << row.blend.src << "," << row.blend.dst;
    EXPECT_EQ(shot.getPixel(900, 100).a, 255);
  }
}

}  // namespace
}  // namespace engine
