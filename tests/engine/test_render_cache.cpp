// What the renderer keeps across frames: label rasters, redrawn only when something that changes
// their pixels changes, and converted pictures of textures and targets, dropped when their
// source changes or goes. Labels land on whole pixels.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

using rendertest::makeTexture;
using rendertest::solidSprite;

std::vector<uint8_t> drawn(Node* node, int w, int h) {
  RenderTexture* rt = RenderTexture::create(w, h);
  rt->begin();
  rt->visit(node);
  rt->end();
  return rt->newImage().getData();
}

class RenderCacheTest : public testing::EngineTest {};

Label* boxedLabel() {
  Label* l = Label::createWithTTF("Vumbo 7", "fonts/NotoSans-Regular.ttf", 22, Size(150, 50),
                                  TextHAlignment::LEFT, TextVAlignment::TOP);
  l->setAnchorPoint(Vec2::ZERO);
  l->setPosition(2, 3);
  l->setTextColor({37, 36, 36, 255});
  l->enableOutline({255, 255, 255, 255}, 1);
  return l;
}

// One member of the key changed at a time.
struct KeyRow {
  const char* member;
  std::function<void(Label*)> change;
};

TEST_F(RenderCacheTest, EveryKeyMemberRedrawsTheLabelAndNothingElseDoes) {
  const KeyRow rows[] = {
      {"text", [](Label* l) { l->setString("Vumbo 8"); }},
      {"font file",
       [](Label* l) {
         l->setTTFConfig({"fonts/LiberationSans-Regular.ttf", 22});
       }},
      {"size",
       [](Label* l) {
         l->setTTFConfig({"fonts/NotoSans-Regular.ttf", 25});
       }},
      {"outline size",
       [](Label* l) {
         l->enableOutline({255, 255, 255, 255}, 3);
       }},
      {"outline colour",
       [](Label* l) {
         l->enableOutline({250, 98, 82, 255}, 1);
       }},
      {"text colour",
       [](Label* l) {
         l->setTextColor({10, 130, 206, 255});
       }},
      {"box", [](Label* l) { l->setDimensions(170, 60); }},
      {"horizontal alignment", [](Label* l) { l->setHorizontalAlignment(TextHAlignment::RIGHT); }},
      {"vertical alignment", [](Label* l) { l->setVerticalAlignment(TextVAlignment::BOTTOM); }},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.member);
    Label* label = boxedLabel();
    const std::vector<uint8_t> before = drawn(label, 180, 70);
    const uint64_t rasters = Renderer::labelRasterCount();
    EXPECT_EQ(drawn(label, 180, 70), before);
    EXPECT_EQ(Renderer::labelRasterCount(), rasters) << "unchanged: drawn from the cache";
    row.change(label);
    const std::vector<uint8_t> after = drawn(label, 180, 70);
    EXPECT_EQ(Renderer::labelRasterCount(), rasters + 1);
    EXPECT_NE(after, before);
    // Back as it was: the earlier raster is still cached.
    Label* again = boxedLabel();
    EXPECT_EQ(drawn(again, 180, 70), before);
    EXPECT_EQ(Renderer::labelRasterCount(), rasters + 1);
  }
}

TEST_F(RenderCacheTest, MovingTintingOrFadingALabelDrawsNoNewRaster) {
  Label* label = boxedLabel();
  const std::vector<uint8_t> plain = drawn(label, 180, 70);
  const uint64_t rasters = Renderer::labelRasterCount();
  label->setPosition(5, 1);
  const std::vector<uint8_t> moved = drawn(label, 180, 70);
  label->setColor({250, 98, 82});
  label->setOpacity(128);
  const std::vector<uint8_t> tinted = drawn(label, 180, 70);
  EXPECT_NE(moved, plain);
  EXPECT_NE(tinted, moved);
  EXPECT_EQ(Renderer::labelRasterCount(), rasters);
}

TEST_F(RenderCacheTest, LabelsLandOnWholePixels) {
  // An odd height with a centred anchor puts the picture's edge on a half pixel.
  Label* centred = Label::createWithTTF("Ag", "fonts/NotoSans-Regular.ttf", 23);
  centred->setTextColor({37, 36, 36, 255});
  const Size size = centred->getContentSize();
  ASSERT_EQ(static_cast<int>(size.height) % 2, 1) << "the case needs an odd height";
  centred->setPosition(40, 30);
  const std::vector<uint8_t> snapped = drawn(centred, 80, 60);
  // The same label placed by its corner on the whole pixel the centre rounds to.
  Label* cornered = Label::createWithTTF("Ag", "fonts/NotoSans-Regular.ttf", 23);
  cornered->setTextColor({37, 36, 36, 255});
  cornered->setAnchorPoint(Vec2::ZERO);
  const float left = 40 - size.width / 2, bottom = 30 - size.height / 2;
  // Device rows run downwards, so the bottom edge rounds the other way.
  cornered->setPosition(std::floor(left + 0.5f), std::ceil(bottom - 0.5f));
  EXPECT_EQ(snapped, drawn(cornered, 80, 60));
}

TEST_F(RenderCacheTest, TintedPicturesAreKeptAndFollowTheirTexture) {
  Texture2D* texture = makeTexture(6, 6, [](int, int) { return Color4B(200, 200, 200, 255); });
  texture->retain();
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setAnchorPoint(Vec2::ZERO);
  sprite->setColor({255, 0, 0});
  const size_t start = Renderer::cachedPictureCount();
  const std::vector<uint8_t> first = drawn(sprite, 6, 6);
  EXPECT_EQ(Renderer::cachedPictureCount(), start + 1);
  EXPECT_EQ(drawn(sprite, 6, 6), first);
  EXPECT_EQ(Renderer::cachedPictureCount(), start + 1) << "a second session reuses it";

  // New pixels: the stale picture is dropped and the new ones are shown.
  for (size_t i = 0; i < texture->getMutableData().size(); i += 4) {
    texture->getMutableData()[i] = 50;  // less red, which the tint keeps
  }
  texture->markPixelsChanged();
  const std::vector<uint8_t> second = drawn(sprite, 6, 6);
  EXPECT_NE(second, first);
  EXPECT_EQ(Renderer::cachedPictureCount(), start + 1);

  // The texture goes: so do its pictures.
  sprite = nullptr;
  harness().step();  // the frame drains the sprite
  texture->release();
  EXPECT_EQ(Renderer::cachedPictureCount(), start);
}

TEST_F(RenderCacheTest, ATextureLeavingTheTextureCacheTakesItsPicturesAlong) {
  Sprite* shown = Sprite::create("img/dummy/blank.png");
  ASSERT_NE(shown, nullptr);
  shown->setColor({10, 130, 206});
  const size_t start = Renderer::cachedPictureCount();
  drawn(shown, 8, 8);
  EXPECT_EQ(Renderer::cachedPictureCount(), start + 1);
  TextureCache::getInstance()->removeTexture(shown->getTexture());
  EXPECT_EQ(Renderer::cachedPictureCount(), start);
}

TEST_F(RenderCacheTest, ATargetShownTintedFollowsItsDrawing) {
  RenderTexture* inner = RenderTexture::create(4, 4);
  inner->retain();
  inner->setPosition(2, 2);
  inner->setColor({128, 128, 128});
  inner->clear(1, 0, 0, 1);
  const std::vector<uint8_t> red = drawn(inner, 4, 4);
  // Painted again inside an open session, then shown again before it ends.
  Sprite* dot = solidSprite(4, 4, {0, 255, 0, 255});
  dot->setPosition(2, 2);
  dot->setRotation(90);
  inner->begin();
  inner->visit(dot);
  const std::vector<uint8_t> green = drawn(inner, 4, 4);
  inner->end();
  EXPECT_NE(green, red);
  EXPECT_EQ(green[1], 128) << "the green dot, tinted";
  inner->release();
}

}  // namespace
}  // namespace engine
