// The stripe threads: queued stamps, plain copies and per-pixel blends drawn by several threads
// must give the very bytes one thread gives; whatever reads a target or draws on it by other
// means sees everything queued before it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using rendertest::makeTexture;
using rendertest::near;
using rendertest::solidSprite;

// A soft round brush: transparent corners and a rim that fades out.
Texture2D* softBrush(int side) {
  return makeTexture(side, side, [side](int x, int y) {
    // Distance of the pixel's centre from the brush's centre, in radii; the half-pixel offset
    // keeps the brush symmetric.
    const double d = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) / (side / 2.0);
    // Solid up to 0.6 of the radius, then a straight fall to zero at the rim: d = 0.8 gives 255 *
    // 0.2 / 0.4 = 127.
    const auto a = static_cast<uint8_t>(d >= 1 ? 0 : d < 0.6 ? 255 : 255 * (1 - d) / 0.4);
    // Red follows x and green follows y, so a wrongly sampled texel shows up in the bytes. Red
    // just reaches 255 at x = 33; in the 60-pixel stencil brush both channels wrap modulo 256.
    return Color4B(static_cast<uint8_t>(90 + 5 * x), static_cast<uint8_t>(200 - 4 * y), 140, a);
  });
}

// The thread count is static state of Renderer and outlives a test, so it goes back to the default
// (0) after each one.
class RenderThreadsTest : public testing::EngineTest {
 protected:
  void TearDown() override {
    Renderer::setThreadCount(0);
    EngineTest::TearDown();
  }
};

// What each case draws into its canvas, in one session.
using Paint = std::function<void(RenderTexture* canvas)>;

struct ThreadCase {
  const char* name;
  Paint paint;
};

// One sprite serves for the whole line and is moved right after each visit, so a queued stamp has
// to keep the position, rotation, colour and blend it had when visited.
void stampLine(RenderTexture* canvas, Sprite* brush, Vec2 from, Vec2 step, int count, float turn) {
  for (int i = 0; i < count; ++i) {
    brush->setPosition(from + step * static_cast<float>(i));
    brush->setRotation(turn * static_cast<float>(i));
    canvas->visit(brush);
  }
}

// The lambdas build their sprites and textures when called, so nothing of the engine is touched
// during static initialization, and each run of a case starts from a fresh brush.
const ThreadCase kCases[] = {
    {"soft brush edges",
     [](RenderTexture* canvas) {
       auto* brush = Sprite::createWithTexture(softBrush(20));
       brush->setColor({250, 98, 82});
       brush->setOpacity(200);
       brush->setScale(2.1f);
       stampLine(canvas, brush, {20, 15}, {1.3f, 0.45f}, 120, 37);
     }},
    // Enough pixels in one batch that every thread asked for gets a part of it.
    {"a long stroke for every thread",
     [](RenderTexture* canvas) {
       auto* brush = Sprite::createWithTexture(softBrush(20));
       brush->setColor({90, 160, 230});
       brush->setScale(2.2f);
       // The last stamp lands near (151.8, 93.9). Steps this short pile dozens of 44-pixel stamps
       // on one another, so blending them out of order would change the bytes.
       stampLine(canvas, brush, {5, 10}, {0.21f, 0.12f}, 700, 19);
     }},
    {"clipped at the canvas border",
     [](RenderTexture* canvas) {
       auto* brush = Sprite::createWithTexture(softBrush(24));
       brush->setScale(1.7f);
       // Around all four edges and corners, half outside.
       stampLine(canvas, brush, {-10, -8}, {4.1f, 0}, 40, 11);
       stampLine(canvas, brush, {150, -5}, {0, 3.3f}, 35, 23);
       stampLine(canvas, brush, {155, 105}, {-4.2f, 0}, 40, 29);
       stampLine(canvas, brush, {-6, 100}, {0, -3.1f}, 35, 31);
     }},
    {"eraser over paint",
     [](RenderTexture* canvas) {
       auto* brush = Sprite::createWithTexture(softBrush(16));
       brush->setColor({41, 171, 44});
       brush->setScale(2.4f);
       stampLine(canvas, brush, {10, 50}, {2.5f, 0.2f}, 50, 13);
       // Adds no colour and scales what is there by one minus the source alpha: at opacity 170 the
       // solid part of the brush leaves 85/255, a third. The paint stamps before it must still use
       // their own blend.
       brush->setBlendFunc({blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
       brush->setScale(1.3f);
       brush->setOpacity(170);
       stampLine(canvas, brush, {30, 20}, {1.1f, 1.4f}, 50, 7);
     }},
    {"additive",
     [](RenderTexture* canvas) {
       auto* brush = Sprite::createWithTexture(softBrush(18));
       brush->setBlendFunc({blend::ONE, blend::ONE});
       brush->setScale(1.5f);
       stampLine(canvas, brush, {40, 40}, {0.7f, 0.3f}, 90, 17);
     }},
    {"inside a stencil",
     [](RenderTexture* canvas) {
       auto* stencil = Sprite::createWithTexture(softBrush(60));
       stencil->setPosition(80, 50);
       stencil->setRotation(30);
       ClippingNode* clip = ClippingNode::create(stencil);
       // On the brush's rim, alpha 0.4 lies at d = 0.84, about 25 pixels from the stencil's
       // centre. The row of stamps begins and ends outside the stencil and crosses its middle.
       clip->setAlphaThreshold(0.4f);
       for (int i = 0; i < 30; ++i) {
         auto* s = Sprite::createWithTexture(softBrush(14));
         s->setPosition(40.f + 2.7f * static_cast<float>(i), 20.f + 2.1f * static_cast<float>(i));
         s->setRotation(9.f * static_cast<float>(i));
         s->setScale(1.8f);
         clip->addChild(s);
       }
       canvas->visit(clip);
     }},
    {"plain copies faded and tinted",
     [](RenderTexture* canvas) {
       Texture2D* picture = softBrush(34);
       for (int i = 0; i < 60; ++i) {
         auto* s = Sprite::createWithTexture(picture);
         // With a corner anchor, whole-number positions and no turn or scale, texels fall exactly
         // on pixels.
         s->setAnchorPoint(Vec2::ZERO);
         // x runs within -15..154 and y within -12..107, so copies get cut at the borders; i = 31
         // gives y = 101, just past the last row.
         s->setPosition(static_cast<float>(-15 + (i * 37) % 170),
                        static_cast<float>(-12 + (i * 23) % 120));
         // The sum is at most 90 + 165 = 255, so the cast cannot wrap.
         s->setOpacity(static_cast<uint8_t>(90 + (i * 41) % 166));
         if (i % 3 == 0) s->setColor({255, 140, 181});
         canvas->visit(s);
       }
     }},
    {"translucent layers",
     [](RenderTexture* canvas) {
       auto* ground = solidSprite(160, 101, {10, 130, 206, 160});
       ground->setAnchorPoint(Vec2::ZERO);
       canvas->visit(ground);
       auto* wide = LayerColor::create({255, 214, 71, 120}, 140, 90);
       // The fractional position below puts the layer's edges inside pixels rather than between
       // them.
       wide->setPosition(7.5f, 4.25f);
       canvas->visit(wide);
       auto* small = LayerColor::create({59, 73, 196, 90}, 20, 30);
       small->setPosition(100, 60);
       canvas->visit(small);
       auto* multiply = LayerColor::create({200, 120, 255, 255}, 120, 70);
       // Multiplies the canvas by the layer's colour: a red of 100 under 200 becomes about 78.
       multiply->setBlendFunc({blend::DST_COLOR, blend::ZERO});
       multiply->setPosition(20, 20);
       canvas->visit(multiply);
     }},
    {"queued draws around cairo's",
     [](RenderTexture* canvas) {
       auto* brush = Sprite::createWithTexture(softBrush(20));
       brush->setScale(1.9f);
       stampLine(canvas, brush, {10, 30}, {3.f, 1.f}, 30, 19);
       ClippingRectangleNode* box = ClippingRectangleNode::create(Rect(30.5f, 20, 70, 50.5f));
       auto* inBox = solidSprite(90, 60, {135, 214, 71, 255});
       inBox->setPosition(60, 50);
       inBox->setRotation(10);
       box->addChild(inBox);
       // This draw sits between two queued lines: the first must already be in the pixels when it
       // runs, and the second must land on top of it.
       canvas->visit(box);
       stampLine(canvas, brush, {10, 70}, {3.f, -1.f}, 30, 41);
     }},
};

// Odd sizes, so the last stripe is a partial one.
std::vector<uint8_t> drawCase(const ThreadCase& c) {
  RenderTexture* canvas = RenderTexture::create(160, 101);
  canvas->begin();
  c.paint(canvas);
  canvas->end();
  return canvas->newImage().getData();
}

TEST_F(RenderThreadsTest, EveryThreadCountDrawsTheBytesOfOneThread) {
  for (const ThreadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Renderer::setThreadCount(1);
    ASSERT_EQ(Renderer::getThreadCount(), 1);
    const std::vector<uint8_t> one = drawCase(c);
    size_t painted = 0;
    // Counts the alpha bytes, the fourth of each pixel.
    for (size_t i = 3; i < one.size(); i += 4) painted += one[i] != 0;
    // Two blank canvases would compare equal. Of 16160 pixels, more than 404 must be painted.
    ASSERT_GT(painted, one.size() / 4 / 40) << "the case must draw something";
    for (int threads : {2, 3, 8}) {
      Renderer::setThreadCount(threads);
      ASSERT_EQ(Renderer::getThreadCount(), threads);
      // The counter keeps running across draws, so its growth shows that this draw was shared out;
      // without that check, equal bytes would prove nothing about the threads.
      const uint64_t shared = Renderer::sharedBatchCount();
      EXPECT_TRUE(drawCase(c) == one) << threads << " threads";
      EXPECT_GT(Renderer::sharedBatchCount(), shared) << "the case must reach the threads";
      // Matched by the name in kCases: renaming the case there without changing it here silently
      // drops this check.
      if (std::string(c.name) == "a long stroke for every thread") {
        EXPECT_EQ(Renderer::lastSharedBatchParts(), threads) << "every thread must draw a part";
      }
    }
  }
}

TEST_F(RenderThreadsTest, TheDefaultFollowsTheCoresUpToEight) {
  Renderer::setThreadCount(0);
  EXPECT_EQ(Renderer::getThreadCount(), Renderer::defaultThreadCount());
  EXPECT_GE(Renderer::defaultThreadCount(), 1);
  EXPECT_LE(Renderer::defaultThreadCount(), 8);
  Renderer::setThreadCount(50);
  EXPECT_EQ(Renderer::getThreadCount(), 8);
}

// Each reader, asked while the session that queued a stamp is still open.
struct ReaderRow {
  const char* name;
  std::function<Color4B(RenderTexture* canvas, testing::Harness& h)> read;  // at (10, 10)
};

TEST_F(RenderThreadsTest, ReadersSeeWhatIsQueuedBeforeThem) {
  const ReaderRow rows[] = {
      {"pixel", [](RenderTexture* c, testing::Harness&) { return c->getPixel(10, 10); }},
      {"image",
       [](RenderTexture* c, testing::Harness&) {
         // Image rows run top first while getPixel on the canvas counts from the bottom, so y = 10
         // becomes row 33 - 1 - 10 = 22.
         return c->newImage().getPixel(10, c->getPixelsHigh() - 1 - 10);
       }},
      {"another target",
       [](RenderTexture* c, testing::Harness&) {
         RenderTexture* other = RenderTexture::create(c->getPixelsWide(), c->getPixelsHigh());
         // Centred on a target of its own size, the canvas lines up pixel for pixel, so (10, 10)
         // is the same spot in both.
         c->setPosition(c->getPixelsWide() / 2.f, c->getPixelsHigh() / 2.f);
         other->begin();
         other->visit(c);
         other->end();
         return other->getPixel(10, 10);
       }},
      {"save",
       [](RenderTexture* c, testing::Harness& h) {
         c->saveToFile("queued.png");
         // The file is read back only after a frame has run, so the save need not be finished when
         // saveToFile returns.
         h.step();
         Image saved;
         saved.initWithImageFile(h.writablePath() + "queued.png");
         return Image::premultiply(saved.getPixel(10, c->getPixelsHigh() - 1 - 10));
       }},
  };
  Renderer::setThreadCount(4);
  for (const ReaderRow& row : rows) {
    SCOPED_TRACE(row.name);
    RenderTexture* canvas = RenderTexture::create(40, 33);
    // The save row steps a frame while the canvas is still in use, so the test holds its own
    // reference until the release below.
    canvas->retain();
    Sprite* stamp = solidSprite(8, 8, {255, 0, 0, 255});
    stamp->setPosition(10, 10);
    stamp->setRotation(90);  // turned, so the rasterizer queues it
    canvas->begin();
    canvas->visit(stamp);
    // Must come before end(), or closing the session could flush the queue and hide a reader that
    // fails to.
    EXPECT_TRUE(near(row.read(canvas, harness()), {255, 0, 0, 255}));
    canvas->end();
    canvas->release();
  }
}

TEST_F(RenderThreadsTest, CairoDrawsAfterWhatWasQueuedBeforeIt) {
  // A clipping rectangle sends its child through cairo: a colour layer as a filled path, a
  // sprite as a painted picture.
  const std::pair<const char*, std::function<Node*()>> covers[] = {
      {"layer",
       [] {
         return LayerColor::create({0, 0, 255, 255}, 16, 16);
       }},
      {"sprite",
       [] {
         Sprite* s = solidSprite(16, 16, {0, 0, 255, 255});
         // Gives the sprite the same area as the layer, from the origin to (16, 16).
         s->setAnchorPoint(Vec2::ZERO);
         return s;
       }},
  };
  Renderer::setThreadCount(3);
  for (const auto& [name, cover] : covers) {
    SCOPED_TRACE(name);
    RenderTexture* canvas = RenderTexture::create(16, 16);
    Sprite* stamp = solidSprite(12, 12, {255, 0, 0, 255});
    stamp->setPosition(8, 8);
    stamp->setRotation(180);  // queued for the stripe threads
    // Clips the cover to x below 8. The stamp spans 2 to 14 both ways, so (4, 8) lies under both
    // and (12, 8) under the stamp alone; cairo drawing too early would leave red at (4, 8).
    ClippingRectangleNode* left = ClippingRectangleNode::create(Rect(0, 0, 8, 16));
    left->addChild(cover());
    canvas->begin();
    canvas->visit(stamp);
    canvas->visit(left);
    canvas->end();
    EXPECT_TRUE(near(canvas->getPixel(4, 8), {0, 0, 255, 255})) << "the later cover lies on top";
    EXPECT_TRUE(near(canvas->getPixel(12, 8), {255, 0, 0, 255}));
  }
}

}  // namespace
}  // namespace engine
