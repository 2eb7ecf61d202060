// Pixel tests of the software renderer on small render targets: stamps with tint and opacity,
// blend-factor pairs, draw order, transforms and labels.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using rendertest::allTransparent;
using rendertest::makeTexture;
using rendertest::near;
using rendertest::solidSprite;

class RenderTest : public testing::EngineTest {
 protected:
  // Draws each node once into a fresh transparent w x h target, in one begin/end.
  RenderTexture* drawInto(int w, int h, std::initializer_list<Node*> nodes) {
    RenderTexture* rt = RenderTexture::create(w, h);
    EXPECT_NE(rt, nullptr);
    rt->begin();
    for (Node* n : nodes) rt->visit(n);
    rt->end();
    return rt;
  }
};

// A white brush tinted and faded, stamped once or twice on the same spot: the tint multiplies
// the picture and premultiplied alpha compounds as a + a * (1 - a).
struct StampRow {
  Color3B tint;
  uint8_t opacity;
  int stamps;
  Color4B expected;  // premultiplied
};

class StampTest : public RenderTest, public ::testing::WithParamInterface<StampRow> {};

TEST_P(StampTest, TintAndOpacityCompound) {
  const StampRow& row = GetParam();
  Sprite* brush = solidSprite(8, 8, {255, 255, 255, 255});
  brush->setColor(row.tint);
  brush->setOpacity(row.opacity);
  brush->setPosition(8, 8);
  RenderTexture* rt = RenderTexture::create(16, 16);
  rt->begin();
  for (int i = 0; i < row.stamps; ++i) rt->visit(brush);
  rt->end();
  EXPECT_TRUE(near(rt->getPixel(8, 8), row.expected));
  EXPECT_TRUE(near(rt->getPixel(4, 4), row.expected));  // the brush's lower-left pixel
  EXPECT_EQ(rt->getPixel(3, 8), Color4B(0, 0, 0, 0));   // just left of it
  EXPECT_EQ(rt->getPixel(12, 8), Color4B(0, 0, 0, 0));  // just right of it
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, StampTest,
    ::testing::Values(StampRow{{255, 214, 71}, 255, 1, {255, 214, 71, 255}},
                      StampRow{{250, 98, 82}, 200, 1, {196, 77, 64, 200}},
                      // 200 + 200 * 55 / 255 = 243; colour 196 + 196 * 55 / 255 = 238
                      StampRow{{250, 98, 82}, 200, 2, {238, 94, 78, 243}},
                      StampRow{{255, 255, 255}, 128, 2, {192, 192, 192, 192}}));

// One premultiplied half-transparent red pixel over opaque blue, through each factor pair.
struct BlendRow {
  const char* name;
  BlendFunc blend;
  Color4B expected;
};

class BlendTest : public RenderTest, public ::testing::WithParamInterface<BlendRow> {};

TEST_P(BlendTest, FactorPairOnPremultipliedPixels) {
  const BlendRow& row = GetParam();
  Sprite* ground = solidSprite(4, 4, {0, 0, 255, 255});
  ground->setAnchorPoint(Vec2::ZERO);
  Sprite* top = Sprite::createWithTexture(makeTexture(4, 4, [](int, int) {
    return Color4B(255, 0, 0, 128);  // premultiplied (128, 0, 0, 128)
  }));
  top->setAnchorPoint(Vec2::ZERO);
  top->setBlendFunc(row.blend);
  RenderTexture* rt = drawInto(4, 4, {ground, top});
  EXPECT_TRUE(near(rt->getPixel(1, 1), row.expected)) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, BlendTest,
    ::testing::Values(
        BlendRow{"one/one-minus-src-alpha",
                 {blend::ONE, blend::ONE_MINUS_SRC_ALPHA},
                 {128, 0, 127, 255}},
        BlendRow{"src-alpha/one-minus-src-alpha",
                 {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA},
                 {64, 0, 127, 191}},
        BlendRow{"zero/one-minus-src-alpha (eraser)",
                 {blend::ZERO, blend::ONE_MINUS_SRC_ALPHA},
                 {0, 0, 127, 127}},
        BlendRow{"one/one (additive)", {blend::ONE, blend::ONE}, {128, 0, 255, 255}},
        BlendRow{"dst-color/zero (multiply)", {blend::DST_COLOR, blend::ZERO}, {0, 0, 0, 128}},
        BlendRow{"one/zero (replace)", {blend::ONE, blend::ZERO}, {128, 0, 0, 128}},
        BlendRow{"zero/one (nothing)", {blend::ZERO, blend::ONE}, {0, 0, 255, 255}}));

TEST_F(RenderTest, EraserClearsPaintAndLeavesAnEmptyTargetTransparent) {
  const BlendFunc eraser{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA};
  Sprite* paint = solidSprite(8, 8, {10, 130, 206, 255});
  paint->setPosition(8, 8);
  Sprite* rubber = solidSprite(8, 8, {255, 255, 255, 255});
  rubber->setPosition(8, 8);
  rubber->setBlendFunc(eraser);

  RenderTexture* painted = drawInto(16, 16, {paint, rubber});
  EXPECT_TRUE(allTransparent(*painted));

  RenderTexture* empty = drawInto(16, 16, {rubber});
  EXPECT_TRUE(allTransparent(*empty));

  // A faded eraser takes away its own share of the paint only.
  rubber->setOpacity(200);
  RenderTexture* partly = drawInto(16, 16, {paint, rubber});
  EXPECT_TRUE(near(partly->getPixel(8, 8), {2, 28, 44, 55}));
}

TEST_F(RenderTest, StampOutsideTheTargetChangesNothing) {
  const Vec2 outside[] = {{-5, 8}, {21, 8}, {8, -5}, {8, 21}, {-100, -100}, {500, 3}};
  Sprite* brush = solidSprite(8, 8, {255, 0, 0, 255});
  brush->setScale(1.2f);
  for (const Vec2& at : outside) {
    brush->setPosition(at);
    RenderTexture* rt = drawInto(16, 16, {brush});
    EXPECT_TRUE(allTransparent(*rt)) << at.x << "," << at.y;
  }
}

// A two-colour bar (red left half, blue right half) shows where its ends went.
TEST_F(RenderTest, RotationIsClockwiseAndScaleTurnsAboutTheAnchor) {
  auto bar = [] {
    return Sprite::createWithTexture(makeTexture(8, 4, [](int x, int) {
      return x < 4 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    }));
  };
  const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, none{0, 0, 0, 0};

  Sprite* turned = bar();
  turned->setPosition(16, 16);
  turned->setRotation(90.f);  // clockwise: the left (red) end goes up
  RenderTexture* rt = drawInto(32, 32, {turned});
  EXPECT_TRUE(near(rt->getPixel(16, 18), red));
  EXPECT_TRUE(near(rt->getPixel(16, 13), blue));
  EXPECT_EQ(rt->getPixel(20, 16), none);

  Sprite* grown = bar();
  grown->setPosition(16, 16);
  grown->setScale(2.f, 3.f);  // 16 x 12 about the centre
  rt = drawInto(32, 32, {grown});
  EXPECT_TRUE(near(rt->getPixel(9, 11), red));
  EXPECT_TRUE(near(rt->getPixel(22, 21), blue));
  EXPECT_EQ(rt->getPixel(7, 16), none);
  EXPECT_EQ(rt->getPixel(16, 23), none);

  Sprite* corner = bar();
  corner->setAnchorPoint(Vec2::ZERO);
  corner->setScale(2.f);  // about the lower-left corner, which stays at the origin
  rt = drawInto(32, 32, {corner});
  EXPECT_TRUE(near(rt->getPixel(0, 0), red));
  EXPECT_TRUE(near(rt->getPixel(15, 7), blue));
  EXPECT_EQ(rt->getPixel(16, 0), none);
  EXPECT_EQ(rt->getPixel(0, 8), none);

  // Flipping mirrors the picture inside the same box.
  Sprite* flipped = bar();
  flipped->setAnchorPoint(Vec2::ZERO);
  flipped->setFlippedX(true);
  rt = drawInto(8, 4, {flipped});
  EXPECT_TRUE(near(rt->getPixel(0, 1), blue));
  EXPECT_TRUE(near(rt->getPixel(7, 1), red));
}

// A sheet frame stored turned 90 degrees clockwise shows upright: the stored picture has the
// bar's red end on top, the sprite shows it on the left.
TEST_F(RenderTest, RotatedSheetFrameShowsUpright) {
  Texture2D* stored = makeTexture(4, 8, [](int, int row) {
    return row < 4 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
  });
  Sprite* frame = Sprite::createWithTexture(stored, Rect(0, 0, 8, 4), true);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getContentSize(), Size(8, 4));
  frame->setAnchorPoint(Vec2::ZERO);
  RenderTexture* rt = drawInto(8, 4, {frame});
  EXPECT_TRUE(near(rt->getPixel(1, 1), {255, 0, 0, 255}));
  EXPECT_TRUE(near(rt->getPixel(6, 2), {0, 0, 255, 255}));
}

// Nodes of other kinds draw through the renderer's primitives in their own space.
class Badge : public Node, public RenderDrawable {
 public:
  static Badge* create() { return createAutoreleased<Badge>(); }
  bool init() override { return Node::init(); }
  void draw(Renderer& r) override {
    r.fillCircle({4, 4}, 3, {0, 255, 0, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    r.fillRect({8, 0, 2, 2}, {255, 0, 0, 128}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    r.drawTexture(picture, Rect(0, 0, 2, 2), Rect(12, 0, 4, 4), {255, 0, 0}, 255,
                  BlendFunc::ALPHA_PREMULTIPLIED);
  }
  Texture2D* picture = nullptr;
};

TEST_F(RenderTest, CustomNodesDrawWithThePrimitives) {
  Badge* badge = Badge::create();
  badge->picture = makeTexture(2, 2, [](int, int) { return Color4B(255, 255, 255, 255); });
  badge->setPosition(2, 2);
  RenderTexture* rt = drawInto(20, 8, {badge});
  EXPECT_TRUE(near(rt->getPixel(6, 6), {0, 255, 0, 255}));  // the disc, moved by (2, 2)
  EXPECT_EQ(rt->getPixel(2, 2), Color4B(0, 0, 0, 0));       // outside the disc
  // Straight red at alpha 128 by (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) into a clear target gives what
  // GL gives: colour 255 * 0.5, alpha 0.5 * 0.5.
  EXPECT_TRUE(near(rt->getPixel(10, 2), {128, 0, 0, 64}));
  EXPECT_TRUE(near(rt->getPixel(15, 4), {255, 0, 0, 255}));  // the tinted picture, scaled 2x
  EXPECT_EQ(rt->getPixel(18, 4), Color4B(0, 0, 0, 0));
}

TEST_F(RenderTest, ChildrenFollowTheParentAndDrawInZOrder) {
  Node* parent = Node::create();
  parent->setPosition(4, 4);
  Sprite* below = solidSprite(4, 4, {255, 0, 0, 255});
  below->setAnchorPoint(Vec2::ZERO);
  Sprite* above = solidSprite(4, 4, {0, 255, 0, 255});
  above->setAnchorPoint(Vec2::ZERO);
  above->setPosition(2, 0);
  parent->addChild(above, 1);
  parent->addChild(below, -1);
  RenderTexture* rt = drawInto(12, 12, {parent});
  EXPECT_TRUE(near(rt->getPixel(4, 5), {255, 0, 0, 255}));
  EXPECT_TRUE(near(rt->getPixel(6, 5), {0, 255, 0, 255}));  // the overlap shows the later one
  EXPECT_TRUE(near(rt->getPixel(9, 5), {0, 255, 0, 255}));
  EXPECT_EQ(rt->getPixel(3, 5), Color4B(0, 0, 0, 0));

  // A higher global z draws later, whatever the tree says.
  below->setGlobalZOrder(1.f);
  rt = drawInto(12, 12, {parent});
  EXPECT_TRUE(near(rt->getPixel(6, 5), {255, 0, 0, 255}));
  below->setGlobalZOrder(0.f);

  // An invisible node hides its subtree.
  parent->setVisible(false);
  rt = drawInto(12, 12, {parent});
  EXPECT_TRUE(allTransparent(*rt));
}

TEST_F(RenderTest, AGlobalZOrdersTheWholeSubtreeDownToANodeThatSetsItsOwn) {
  // Three squares overlapping at x 6..7: a menu-like node of high global z whose child is a
  // picture, a sibling added after it, and a grandchild that sets a global z of its own.
  Node* root = Node::create();
  Node* raised = Node::create();
  Sprite* inRaised = solidSprite(4, 4, {255, 0, 0, 255});
  inRaised->setAnchorPoint(Vec2::ZERO);
  inRaised->setPosition(4, 4);
  Node* lowered = Node::create();
  Sprite* inLowered = solidSprite(4, 4, {0, 0, 255, 255});
  inLowered->setAnchorPoint(Vec2::ZERO);
  inLowered->setPosition(6, 4);
  lowered->addChild(inLowered);
  raised->addChild(inRaised);
  raised->addChild(lowered);
  Sprite* later = solidSprite(4, 4, {0, 255, 0, 255});
  later->setAnchorPoint(Vec2::ZERO);
  later->setPosition(2, 4);
  root->addChild(raised, 0);
  root->addChild(later, 1);
  // Tree order alone: the later sibling covers the raised picture.
  RenderTexture* rt = drawInto(12, 12, {root});
  EXPECT_TRUE(near(rt->getPixel(5, 5), {0, 255, 0, 255}));
  // The raised node's global z lifts its picture above the sibling, though the picture sets none.
  raised->setGlobalZOrder(2147483648.0f);
  rt = drawInto(12, 12, {root});
  EXPECT_TRUE(near(rt->getPixel(5, 5), {255, 0, 0, 255}));
  EXPECT_TRUE(near(rt->getPixel(7, 5), {0, 0, 255, 255}));  // its later child is on top in it
  // A node that sets its own global z inside takes that one, and so does its subtree.
  lowered->setGlobalZOrder(-1.f);
  rt = drawInto(12, 12, {root});
  EXPECT_TRUE(near(rt->getPixel(9, 5), {0, 0, 255, 255}));  // nothing else there
  EXPECT_TRUE(near(rt->getPixel(7, 5), {255, 0, 0, 255}));  // under the raised picture now
  EXPECT_TRUE(near(rt->getPixel(3, 5), {0, 255, 0, 255}));
  EXPECT_EQ(inLowered->getEffectiveGlobalZOrder(), -1.f);
  EXPECT_EQ(inRaised->getEffectiveGlobalZOrder(), 2147483648.0f);
  EXPECT_EQ(later->getEffectiveGlobalZOrder(), 0.f);
}

TEST_F(RenderTest, OpacityCascadesOnlyWhenEnabled) {
  Node* parent = Node::create();
  parent->setOpacity(128);
  Sprite* child = solidSprite(4, 4, {255, 255, 255, 255});
  child->setAnchorPoint(Vec2::ZERO);
  parent->addChild(child);
  EXPECT_TRUE(near(drawInto(4, 4, {parent})->getPixel(1, 1), {255, 255, 255, 255}));
  parent->setCascadeOpacityEnabled(true);
  EXPECT_TRUE(near(drawInto(4, 4, {parent})->getPixel(1, 1), {128, 128, 128, 128}));
}

TEST_F(RenderTest, ColourLayerBlendsItsStraightColourByItsAlpha) {
  Sprite* ground = solidSprite(4, 4, {0, 0, 255, 255});
  ground->setAnchorPoint(Vec2::ZERO);
  LayerColor* opaque = LayerColor::create({255, 0, 0, 255}, 2, 4);
  LayerColor* half = LayerColor::create({255, 0, 0, 128}, 4, 4);
  RenderTexture* rt = drawInto(4, 4, {ground, opaque});
  EXPECT_TRUE(near(rt->getPixel(0, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(near(rt->getPixel(3, 0), {0, 0, 255, 255}));
  rt = drawInto(4, 4, {ground, half});
  EXPECT_TRUE(near(rt->getPixel(2, 2), {128, 0, 127, 191}));
}

TEST_F(RenderTest, ClippingRectangleKeepsChildrenInsideIt) {
  ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(2, 2, 4, 4));
  LayerColor* fill = LayerColor::create({255, 255, 0, 255}, 8, 8);
  clip->addChild(fill);
  RenderTexture* rt = drawInto(8, 8, {clip});
  EXPECT_TRUE(near(rt->getPixel(3, 3), {255, 255, 0, 255}));
  EXPECT_TRUE(near(rt->getPixel(5, 5), {255, 255, 0, 255}));
  EXPECT_EQ(rt->getPixel(1, 3), Color4B(0, 0, 0, 0));
  EXPECT_EQ(rt->getPixel(6, 6), Color4B(0, 0, 0, 0));
  clip->setClippingEnabled(false);
  rt = drawInto(8, 8, {clip});
  EXPECT_TRUE(near(rt->getPixel(0, 7), {255, 255, 0, 255}));
}

TEST_F(RenderTest, RenderTargetShowsItsPictureCentredOnItsPosition) {
  RenderTexture* inner = RenderTexture::create(4, 4);
  inner->clear(0, 1, 0, 1);
  inner->setPosition(6, 6);
  RenderTexture* rt = drawInto(12, 12, {inner});
  EXPECT_TRUE(near(rt->getPixel(4, 4), {0, 255, 0, 255}));
  EXPECT_TRUE(near(rt->getPixel(7, 7), {0, 255, 0, 255}));
  EXPECT_EQ(rt->getPixel(3, 4), Color4B(0, 0, 0, 0));
  EXPECT_EQ(rt->getPixel(8, 7), Color4B(0, 0, 0, 0));
}

TEST_F(RenderTest, LabelsUseTheirFontAndOutline) {
  // The system font is Liberation Sans, Arial's metrics: the same text measures the same.
  Label* system = Label::createWithSystemFont("Vumbo Box", "Arial", 30);
  Label* liberation = Label::createWithTTF(
      "Vumbo Box", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 30);
  Label* noto = Label::createWithTTF("Vumbo Box", "fonts/NotoSans-Regular.ttf", 30);
  ASSERT_NE(system, nullptr);
  ASSERT_NE(liberation, nullptr);
  ASSERT_NE(noto, nullptr);
  EXPECT_GT(system->getContentSize().width, 60.f);
  EXPECT_EQ(system->getContentSize(), liberation->getContentSize());
  EXPECT_NE(system->getContentSize().width, noto->getContentSize().width);

  Label* text = Label::createWithTTF("I", "fonts/NotoSans-Regular.ttf", 40);
  text->setTextColor({255, 0, 0, 255});
  text->enableOutline({0, 0, 255, 255}, 3);
  text->setAnchorPoint(Vec2::ZERO);
  const Size size = text->getContentSize();
  RenderTexture* rt =
      drawInto(static_cast<int>(size.width) + 1, static_cast<int>(size.height) + 1, {text});
  int red = 0, blue = 0;
  for (int y = 0; y < rt->getPixelsHigh(); ++y) {
    for (int x = 0; x < rt->getPixelsWide(); ++x) {
      Color4B p = rt->getPixel(x, y);
      if (p.a == 255 && p.r > 200 && p.b < 50) ++red;
      if (p.a == 255 && p.b > 200 && p.r < 50) ++blue;
    }
  }
  EXPECT_GT(red, 20);   // the stem of the I
  EXPECT_GT(blue, 20);  // the outline around it
}

TEST_F(RenderTest, SceneScreenshotHasTheFrameSize) {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({41, 171, 44, 255}));
  harness().runScene(scene);
  const std::string path = harness().writablePath() + "shot.png";
  ASSERT_TRUE(Renderer::saveScreenshot(harness().runningScene(), path));
  Image shot;
  ASSERT_TRUE(shot.initWithImageFile(path));
  EXPECT_EQ(shot.getWidth(), 1024);
  EXPECT_EQ(shot.getHeight(), 768);
  EXPECT_TRUE(near(shot.getPixel(512, 384), {41, 171, 44, 255}));
  EXPECT_FALSE(Renderer::saveScreenshot(harness().runningScene(),
                                        harness().writablePath() + "no/such/dir/shot.png"));
}

}  // namespace
}  // namespace engine
