// Clipping nodes: a sprite stencil with an alpha threshold, inverted or not, in the node's space.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using rendertest::makeTexture;
using rendertest::near;

// The stencil is an 8 x 8 picture at (4, 4)..(12, 12) of a 16 x 16 target: its left half is
// opaque, its right half has alpha 20 of 255 (0.078). The content fills the whole target.
struct ThresholdRow {
  float threshold;
  bool inverted;
  bool leftShows;     // inside the stencil, opaque half
  bool rightShows;    // inside the stencil, faint half
  bool outsideShows;  // outside the stencil
};

class ClippingTest : public testing::EngineTest,
                     public ::testing::WithParamInterface<ThresholdRow> {};

TEST_P(ClippingTest, ThresholdAndInversionPickThePixels) {
  const ThresholdRow& row = GetParam();
  Sprite* stencil = Sprite::createWithTexture(makeTexture(8, 8, [](int x, int) {
    return x < 4 ? Color4B(255, 255, 255, 255) : Color4B(255, 255, 255, 20);
  }));
  stencil->setPosition(8, 8);
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(row.threshold);
  clip->setInverted(row.inverted);
  clip->addChild(LayerColor::create({255, 0, 0, 255}, 16, 16));

  RenderTexture* rt = RenderTexture::create(16, 16);
  rt->begin();
  rt->visit(clip);
  rt->end();
  const Color4B red{255, 0, 0, 255}, none{0, 0, 0, 0};
  EXPECT_TRUE(near(rt->getPixel(5, 8), row.leftShows ? red : none));
  EXPECT_TRUE(near(rt->getPixel(10, 8), row.rightShows ? red : none));
  EXPECT_TRUE(near(rt->getPixel(1, 1), row.outsideShows ? red : none));
  EXPECT_TRUE(near(rt->getPixel(14, 8), row.outsideShows ? red : none));
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ClippingTest,
                         ::testing::Values(
                             // no alpha test: the whole quad of the stencil counts
                             ThresholdRow{1.f, false, true, true, false},
                             ThresholdRow{0.f, false, true, true, false},
                             ThresholdRow{0.05f, false, true, true, false},
                             ThresholdRow{0.1f, false, true, false, false},
                             ThresholdRow{0.1f, true, false, true, true},
                             ThresholdRow{1.f, true, false, false, true}));

TEST(ClippingNodeTest, StencilMovesWithTheClippingNodeAndEntersWithIt) {
  testing::Harness harness;
  Sprite* stencil = rendertest::solidSprite(4, 4, {255, 255, 255, 255});
  stencil->setAnchorPoint(Vec2::ZERO);
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.f);
  clip->addChild(LayerColor::create({0, 0, 255, 255}, 16, 16));
  clip->setPosition(8, 8);
  clip->setScale(2.f);  // stencil and content both scale: the stencil covers 8..16

  RenderTexture* rt = RenderTexture::create(16, 16);
  rt->visit(clip);
  EXPECT_TRUE(near(rt->getPixel(9, 9), {0, 0, 255, 255}));
  EXPECT_TRUE(near(rt->getPixel(15, 15), {0, 0, 255, 255}));
  EXPECT_TRUE(near(rt->getPixel(7, 9), {0, 0, 0, 0}));

  // A clipping node without a stencil shows nothing, or everything when inverted.
  ClippingNode* bare = ClippingNode::create();
  bare->addChild(LayerColor::create({0, 0, 255, 255}, 16, 16));
  RenderTexture* empty = RenderTexture::create(4, 4);
  empty->visit(bare);
  EXPECT_TRUE(rendertest::allTransparent(*empty));
  bare->setInverted(true);
  empty->visit(bare);
  EXPECT_TRUE(near(empty->getPixel(2, 2), {0, 0, 255, 255}));

  // The stencil joins the stage with the clipping node, so its actions can run.
  Scene* scene = Scene::create();
  scene->addChild(clip);
  harness.runScene(scene);
  EXPECT_TRUE(stencil->isRunning());
  clip->removeFromParent();
  EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
}  // namespace engine
