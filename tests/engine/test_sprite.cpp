// Sprites: made from files (resource or absolute), sheet frames and textures; real pixel sizes;
// failures give null with a log line; and the harness finds them by picture and frame name.

#include <gtest/gtest.h>

#include <fstream>

#include "PngFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine::test {
namespace {

using engine::testing::EngineTest;

// The tests write small PNG files into a resource folder, make sprites from them by path, frame or
// texture, and check sizes, sharing and failures. The function here builds an opaque white
// picture, putting a zero filter byte before each row of four-byte pixels. The set-up saves one of
// 37 x 11 as the common source and makes its folder the search path, so a relative and an absolute
// name reach the same file. Textures and frames go through shared caches, which the last sprite
// test empties step by step.
std::vector<uint8_t> solidPng(uint32_t w, uint32_t h) {
  PngLayout png;
  png.width = w;
  png.height = h;
  for (uint32_t y = 0; y < h; ++y) {
    png.scanlines.push_back(0);
    for (uint32_t x = 0; x < w * 4; ++x) png.scanlines.push_back(255);
  }
  return makePng(png);
}

class SpriteTest : public EngineTest {
 protected:
  void SetUp() override {
    res = harness().writablePath() + "res/";
    // The folder must exist before the first write, because an output stream does not create
    // missing directories.
    FileUtils::getInstance()->createDirectory(res + "img");
    FileUtils::getInstance()->setSearchPaths({res});
    write("img/wide.png", solidPng(37, 11));
    scene = Scene::create();
    harness().runScene(scene);
  }
  void write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the picture's bytes from being changed as line endings. The stream closes
    // at the end of the statement, so the file can be read at once.
    std::ofstream(res + relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string res;
  Scene* scene = nullptr;
};

TEST_F(SpriteTest, ContentSizeIsThePicturesPixelSizeForResourceAndAbsolutePaths) {
  for (const std::string& path : {std::string("img/wide.png"), res + "img/wide.png"}) {
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr) << path;
    EXPECT_EQ(s->getContentSize(), Size(37, 11));
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    // The sprite keeps the name exactly as it was passed, relative or absolute, not the resolved
    // path.
    EXPECT_EQ(s->getResourceName(), path);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 37, 11));
  }
  // Both names share one cached texture.
  EXPECT_EQ(Sprite::create("img/wide.png")->getTexture(),
            Sprite::create(res + "img/wide.png")->getTexture());
}

TEST_F(SpriteTest, MissingEmptyOrUndecodableFilesGiveNullAndALogLine) {
  // Opening and closing the stream leaves a file of zero length.
  std::ofstream(res + "img/empty.png").close();
  std::ofstream(res + "img/junk.png") << "not a picture at all";
  // Half of a real PNG still starts with a valid signature, so it fails later in decoding than the
  // junk text does.
  auto truncated = solidPng(8, 8);
  truncated.resize(truncated.size() / 2);
  write("img/half.png", truncated);
  for (const char* path : {"img/none.png", "img/empty.png", "img/junk.png", "img/half.png", ""}) {
    // Cleared for each path, so that every failure has to log a line of its own.
    harness().clearLog();
    EXPECT_EQ(Sprite::create(path), nullptr) << path;
    EXPECT_FALSE(harness().logTexts().empty()) << path;
  }
  // The other ways to make a sprite also answer a missing frame or a null argument with null.
  EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, FramesGiveTheirUntrimmedSizeAndTheHarnessFindsThem) {
  Texture2D* sheet = TextureCache::getInstance()->addImage("img/wide.png");
  ASSERT_NE(sheet, nullptr);
  // The frame has 10 x 11 pixels in the sheet but stands for a 12 x 11 picture. The sprite must
  // report the full 12 x 11 and keep the (1, 0) offset.
  SpriteFrame* left =
      SpriteFrame::createWithTexture(sheet, Rect(0, 0, 10, 11), false, Vec2(1, 0), Size(12, 11));
  // With no original size given, the region's own 17 x 11 counts as the full size.
  SpriteFrame* right = SpriteFrame::createWithTexture(sheet, Rect(20, 0, 17, 11));
  SpriteFrameCache::getInstance()->addSpriteFrame(left, "left.png");
  SpriteFrameCache::getInstance()->addSpriteFrame(right, "right.png");

  Sprite* s = Sprite::createWithSpriteFrameName("left.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(12, 11));
  EXPECT_EQ(s->getOffsetPosition(), Vec2(1, 0));
  EXPECT_TRUE(s->isFrameDisplayed(left));
  scene->addChild(s);
  Sprite* file = Sprite::create("img/wide.png");
  file->setTag(42);
  scene->addChild(file);

  EXPECT_EQ(harness().findByFrameName("left.png"), s);
  // The right frame is in the cache, but no sprite in the scene shows it yet, so the search finds
  // nothing.
  EXPECT_EQ(harness().findByFrameName("right.png"), nullptr);
  // Both sprites draw from this picture's texture, yet only the one made from the file is found by
  // its path.
  EXPECT_EQ(harness().findByPicture("img/wide.png"), file);
  EXPECT_EQ(harness().findByPicture(res + "img/wide.png"), file);
  EXPECT_EQ(harness().findByTag(42), file);
  EXPECT_EQ(harness().findAll<Sprite>().size(), 2u);

  // Switching frames (as an animation does) is seen by the finder.
  s->setSpriteFrame(right);
  EXPECT_EQ(s->getContentSize(), Size(17, 11));
  EXPECT_EQ(harness().findByFrameName("right.png"), s);
  // The shown frame is compared by content, so it need not be the same object that was set.
  SpriteFrame* shown = s->getSpriteFrame();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->sameAs(*right));
}

TEST_F(SpriteTest, AnotherSpritesTextureCanBeSharedWholeOrAsARegion) {
  Sprite* source = Sprite::create("img/wide.png");
  Sprite* whole = Sprite::createWithTexture(source->getTexture());
  // A region takes its size from the rectangle, 10 x 4, while still pointing at the one 37 x 11
  // texture.
  Sprite* region = Sprite::createWithTexture(source->getTexture(), Rect(5, 2, 10, 4));
  EXPECT_EQ(whole->getContentSize(), Size(37, 11));
  EXPECT_EQ(region->getContentSize(), Size(10, 4));
  EXPECT_EQ(region->getTexture(), source->getTexture());
  region->setFlippedX(true);
  EXPECT_TRUE(region->isFlippedX());
}

TEST_F(SpriteTest, SpritesKeepTheirTextureAfterTheCacheDropsIt) {
  Sprite* s = Sprite::create("img/wide.png");
  scene->addChild(s);
  harness().step();
  // The sprite in the scene still uses the texture, so this purge must leave it cached.
  TextureCache::getInstance()->removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);  // in use
  // This drops the cache's entry even though the texture is in use. The sprite's own hold must
  // keep it alive and readable.
  TextureCache::getInstance()->removeAllTextures();
  ASSERT_NE(s->getTexture(), nullptr);
  EXPECT_EQ(s->getTexture()->getPixelsWide(), 37);
  s->removeFromParent();
  harness().step();
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(SpriteTest, ColourLayersAreScreenSizedUnlessGivenASize) {
  LayerColor* full = LayerColor::create(Color4B(10, 20, 30, 40));
  // With no size given, the layer takes the harness's 1024 x 768 screen. The fourth colour
  // component becomes the opacity, separate from the RGB colour.
  EXPECT_EQ(full->getContentSize(), Size(1024, 768));
  EXPECT_EQ(full->getColor(), Color3B(10, 20, 30));
  EXPECT_EQ(full->getOpacity(), 40);
  // Layers blend with straight alpha, unlike the file sprites above, which use the premultiplied
  // function.
  EXPECT_EQ(full->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
  LayerColor* box = LayerColor::create(Color4B(0, 0, 0, 255), 100, 50);
  EXPECT_EQ(box->getContentSize(), Size(100, 50));
  box->changeWidthAndHeight(10, 20);
  EXPECT_EQ(box->getContentSize(), Size(10, 20));
}

}  // namespace
}  // namespace engine::test
