// Render targets: making them, clearing, saving to PNG in the drawing phase with a completion,
// and the colours of a canvas through PNG, sprite and thumbnail.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

using rendertest::allTransparent;
using rendertest::near;
using rendertest::solidSprite;

// Each test builds a small target, draws on it or clears it, then checks single pixels or a
// written file. The order around a frame matters: a save is only requested by the call and carried
// out by the next harness().step(), and that same step drains the autorelease pool. A target used
// after a step therefore needs a retain() and a matching release(), while one used only before the
// step does not.
class RenderTargetTest : public testing::EngineTest {};

TEST_F(RenderTargetTest, CreateRefusesSizesItCannotHold) {
  const std::pair<int, int> bad[] = {{0, 10}, {10, 0}, {-1, 5}, {20000, 4}, {4, 1 << 20}};
  for (auto [w, h] : bad) {
    // Emptied for each size, so the message found below belongs to this size and not to an earlier
    // refusal. The size 20000 by 4 holds only 80,000 pixels, so the limit is on the side and not
    // just the area.
    harness().clearLog();
    EXPECT_EQ(RenderTexture::create(w, h), nullptr) << w << "x" << h;
    EXPECT_TRUE(harness().logContains("RenderTexture")) << w << "x" << h;
  }
  RenderTexture* ok = RenderTexture::create(3, 5);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getContentSize(), Size(3, 5));
  EXPECT_TRUE(allTransparent(*ok));
}

TEST_F(RenderTargetTest, BeginKeepsPaintAndClearFillsEverything) {
  RenderTexture* rt = RenderTexture::create(8, 8);
  // Sprites are placed by their middle: at (4, 4) the dot covers pixels 3 and 4 on both axes, and
  // at (1, 1) pixels 0 and 1.
  Sprite* dot = solidSprite(2, 2, {255, 0, 0, 255});
  dot->setPosition(4, 4);
  rt->begin();
  rt->visit(dot);
  rt->end();
  rt->begin();  // no clear: the first stroke stays
  dot->setPosition(1, 1);
  rt->visit(dot);
  rt->end();
  EXPECT_TRUE(near(rt->getPixel(4, 4), {255, 0, 0, 255}));
  EXPECT_TRUE(near(rt->getPixel(0, 0), {255, 0, 0, 255}));

  // The clear replaces what was there instead of blending over it, so no red is left. Pixels are
  // held premultiplied: blue 1 at alpha 0.5 becomes 127.5, stored as about 128 in both channels.
  rt->beginWithClear(0, 0, 1, 0.5f);
  rt->end();
  EXPECT_TRUE(near(rt->getPixel(4, 4), {0, 0, 128, 128}));
  rt->clear(0, 0, 0, 0);
  EXPECT_TRUE(allTransparent(*rt));
}

TEST_F(RenderTargetTest, SaveRunsInTheDrawingPhaseAndKeepsTheTargetAlive) {
  std::vector<std::string> done;
  int wide = 0;
  {
    RenderTexture* rt = RenderTexture::create(6, 4);  // autoreleased: only the save holds it
    rt->clear(1, 0, 0, 1);
    ASSERT_TRUE(rt->saveToFile("snap.png", RenderTexture::ImageFormat::PNG, true,
                               [&](RenderTexture* target, const std::string& path) {
                                 // Reading the width through the pointer shows that the target
                                 // still exists when the completion runs, although the test no
                                 // longer holds it.
                                 wide = target->getPixelsWide();
                                 done.push_back(path);
                               }));
    EXPECT_TRUE(done.empty());  // nothing before the frame draws
  }
  harness().step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], harness().writablePath() + "snap.png");
  EXPECT_EQ(wide, 6);
  Image saved;
  ASSERT_TRUE(saved.initWithImageFile(done[0]));
  EXPECT_EQ(saved.getWidth(), 6);
  EXPECT_EQ(saved.getHeight(), 4);
  EXPECT_TRUE(near(saved.getPixel(0, 0), {255, 0, 0, 255}));
  harness().step();
  EXPECT_EQ(done.size(), 1u);  // once only
}

TEST_F(RenderTargetTest, FailedSaveStillCallsBackWithTheFullPathAndLogs) {
  RenderTexture* rt = RenderTexture::create(4, 4);
  rt->retain();  // used across frames, which drain the pool
  std::string got;
  rt->saveToFile("missing/folder/pic.png", true,
                 [&](RenderTexture*, const std::string& path) { got = path; });
  // Cleared after the request and before the frame, so the message checked below must come from
  // the write itself.
  harness().clearLog();
  harness().step();
  // The completion gets the path even when nothing was written, so a caller learns of the failure
  // only by looking for the file.
  EXPECT_EQ(got, harness().writablePath() + "missing/folder/pic.png");
  EXPECT_FALSE(std::filesystem::exists(got));
  EXPECT_TRUE(harness().logContains("cannot write"));

  // Only PNG is written; another format fails the same way.
  got.clear();
  rt->saveToFile("pic.jpg", RenderTexture::ImageFormat::JPEG, true,
                 [&](RenderTexture*, const std::string& path) { got = path; });
  harness().step();
  EXPECT_EQ(got, harness().writablePath() + "pic.jpg");
  EXPECT_FALSE(std::filesystem::exists(got));
  rt->release();
}

TEST_F(RenderTargetTest, SaveTakesThePictureAsDrawnWhenAsked) {
  RenderTexture* rt = RenderTexture::create(4, 4);
  rt->clear(0, 1, 0, 1);
  // The pixels are taken at this call although the file is written in the next frame. If they were
  // read at writing time, the white clear below would end up in the file.
  rt->saveToFile("first.png");
  rt->clear(1, 1, 1, 1);  // later drawing in the same frame is not in the file
  harness().step();
  Image saved;
  ASSERT_TRUE(saved.initWithImageFile(harness().writablePath() + "first.png"));
  EXPECT_TRUE(near(saved.getPixel(1, 1), {0, 255, 0, 255}));
}

TEST_F(RenderTargetTest, ColoursSurviveCanvasToPngToSpriteToThumbnail) {
  // Palette colours at the brush's opacity and some full ones, side by side on a canvas.
  const Color3B colours[] = {{255, 231, 197}, {250, 98, 82}, {41, 171, 44},
                             {59, 73, 196},   {37, 36, 36},  {190, 190, 190}};
  const uint8_t opacities[] = {200, 255};
  RenderTexture* canvas = RenderTexture::create(96, 32);
  canvas->retain();  // the page keeps its canvas across frames
  canvas->begin();
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 2; ++j) {
      Sprite* stamp = solidSprite(16, 16, {255, 255, 255, 255});
      stamp->setAnchorPoint(Vec2::ZERO);
      stamp->setPosition(16.f * i, 16.f * j);
      // The tint multiplies the picture, so a white stamp comes out in exactly the palette colour.
      stamp->setColor(colours[i]);
      stamp->setOpacity(opacities[j]);
      canvas->visit(stamp);
    }
  }
  canvas->end();
  // A save into a folder that does not exist fails, so the folder has to be there before the step
  // writes the file.
  FileUtils::getInstance()->createDirectory(harness().writablePath() + "my");
  canvas->saveToFile("my/temp.png");
  harness().step();

  Sprite* picture = Sprite::create(harness().writablePath() + "my/temp.png");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getContentSize(), Size(96, 32));
  RenderTexture* thumb = RenderTexture::create(48, 16);
  picture->setScale(0.5f);
  // At half scale the 96 by 32 picture measures 48 by 16, and centred here it fills the thumbnail
  // exactly.
  picture->setPosition(24, 8);
  thumb->begin();
  thumb->visit(picture);
  thumb->end();
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 2; ++j) {
      // Tile centres are sampled to stay clear of neighbours mixed in at the borders. Tile (2, 1)
      // is read at (40, 24) on the canvas and at (20, 12) on the thumbnail. The two rows differ in
      // opacity, so a picture flipped on the way would show.
      Color4B original = canvas->getPixel(16 * i + 8, 16 * j + 8);
      EXPECT_TRUE(near(original, Image::premultiply(Color4B(colours[i], opacities[j]))));
      EXPECT_TRUE(near(thumb->getPixel(8 * i + 4, 8 * j + 4), original, 2)) << i << "," << j;
    }
  }
  canvas->release();
}

}  // namespace
}  // namespace engine
