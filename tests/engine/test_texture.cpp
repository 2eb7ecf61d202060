// The texture cache: one texture per file, null for pictures that do not load, and the two ways
// of emptying it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "PeakMemory.h"
#include "PlatformFixture.h"
#include "PngFixture.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine::test {
namespace {

class TextureCacheTest : public PlatformFixture {
 protected:
  // A w x h opaque grey picture in the resource folder.
  std::string picture(const std::string& name, uint32_t w, uint32_t h, uint8_t grey = 50) {
    std::vector<uint8_t> lines;
    for (uint32_t y = 0; y < h; ++y) {
      lines.push_back(0);
      lines.insert(lines.end(), w, grey);
    }
    return writeFile("res/" + name, makePng({w, h, 8, 0, 0, lines, {}, {}}));
  }
  TextureCache* cache = TextureCache::getInstance();
};

TEST_F(TextureCacheTest, SameFileGivesTheSameTextureWhateverTheName) {
  std::string full = picture("img/a.png", 3, 5);
  FileUtils::getInstance()->addSearchPath(path("res"));
  Texture2D* byRelative = cache->addImage("img/a.png");
  ASSERT_NE(byRelative, nullptr);
  EXPECT_EQ(byRelative->getPixelsWide(), 3);
  EXPECT_EQ(byRelative->getPixelsHigh(), 5);
  EXPECT_EQ(byRelative->getContentSize(), Size(3, 5));
  EXPECT_EQ(byRelative->getPath(), full);
  EXPECT_EQ(byRelative->getPixel(2, 4), (Color4B{50, 50, 50, 255}));
  EXPECT_EQ(cache->addImage(full), byRelative);
  EXPECT_EQ(cache->getTextureForKey(full), byRelative);
  EXPECT_EQ(cache->getTextureForKey("img/a.png"), byRelative);
  EXPECT_EQ(cache->getTextureCount(), 1u);
  EXPECT_EQ(byRelative->getReferenceCount(), 1u);  // the cache's own reference only
}

TEST_F(TextureCacheTest, APictureFromAFileIsHeldOnce) {
  // The decoded pixels become the texture's: loading a 2048 x 2048 picture (16 MB of pixels)
  // must not hold a second copy on the way.
  if (!kResidentMemoryIsTheProgramsOwn) GTEST_SKIP() << "resident memory includes shadow memory";
  const int side = 2048;
  const long pixels = static_cast<long>(side) * side * 4;
  std::vector<uint8_t> raw(static_cast<size_t>(pixels), 0x80);
  Image source;
  ASSERT_TRUE(source.initWithRawData(raw.data(), side, side, true));
  raw = {};
  std::vector<uint8_t> png = source.encodePng(true);
  source = Image();
  const std::string full = writeFile("res/big.png", png);
  bool loaded = false;
  std::optional<long> growth = peakGrowthOf([&] {
    Texture2D* texture = cache->addImage(full);
    loaded = texture != nullptr && texture->getPixelsWide() == side;
    if (!loaded) std::abort();
  });
  ASSERT_TRUE(growth.has_value()) << "peak memory cannot be measured here";
  EXPECT_GT(*growth, pixels / 2) << "the measure sees the texture";
  EXPECT_LT(*growth, pixels * 3 / 2) << "grew by " << *growth << " bytes";
}

TEST_F(TextureCacheTest, PicturesThatDoNotLoadGiveNullAndALogLine) {
  writeFile("res/empty.png", "");
  writeFile("res/bad.png", "GIF89a not a png");
  FileUtils::getInstance()->addSearchPath(path("res"));
  for (std::string name : {"missing.png", "empty.png", "bad.png", ""}) {
    SCOPED_TRACE(name);
    Log::clear();
    EXPECT_EQ(cache->addImage(name), nullptr);
    EXPECT_FALSE(Log::texts().empty());
  }
  EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomeoneHolds) {
  Texture2D* held = cache->addImage(picture("held.png", 1, 1));
  Texture2D* loose = cache->addImage(picture("loose.png", 1, 1));
  ASSERT_NE(held, nullptr);
  ASSERT_NE(loose, nullptr);
  held->retain();
  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getKeys(), std::vector<std::string>{path("res/held.png")});
  EXPECT_EQ(cache->getTextureForKey(path("res/loose.png")), nullptr);
  EXPECT_EQ(held->getReferenceCount(), 2u);
  held->release();
  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveAllLetsUsersKeepTheirTextureAndReloadsNextTime) {
  std::string file = picture("a.png", 2, 2);
  Texture2D* first = cache->addImage(file);
  first->retain();
  cache->removeAllTextures();
  EXPECT_EQ(cache->getTextureCount(), 0u);
  EXPECT_EQ(first->getReferenceCount(), 1u);  // alive, held only by its user now
  EXPECT_EQ(first->getPixelsWide(), 2);
  Texture2D* second = cache->addImage(file);
  EXPECT_NE(second, first);
  first->release();
}

TEST_F(TextureCacheTest, AFileWrittenAgainUnderTheSameNameIsDecodedAgain) {
  // Two camera snapshots can share a file name; the second must not show the first picture.
  std::string file = picture("temp/snap.png", 2, 2, 10);
  Texture2D* first = cache->addImage(file);
  ASSERT_NE(first, nullptr);
  first->retain();  // a sprite still shows the first snapshot
  picture("temp/snap.png", 3, 1, 200);
  Texture2D* second = cache->addImage(file);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->getPixelsWide(), 3);
  EXPECT_EQ(second->getPixel(0, 0), (Color4B{200, 200, 200, 255}));
  EXPECT_EQ(first->getPixel(0, 0), (Color4B{10, 10, 10, 255})) << "the shown picture is kept";
  EXPECT_EQ(cache->getTextureCount(), 1u);
  EXPECT_EQ(cache->addImage(file), second) << "unchanged since: the cached one";
  first->release();
  // Same size, new content: only the modification time tells. The second stays alive, so the
  // third cannot take its address.
  second->retain();
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) - std::chrono::seconds(5));
  Texture2D* third = cache->addImage(file);
  EXPECT_NE(third, second);
  second->release();
}

TEST_F(TextureCacheTest, AddingAnImageUnderAKeyReplacesTheOldTexture) {
  const uint8_t red[] = {255, 0, 0, 255};
  const uint8_t blue[] = {0, 0, 255, 255};
  Image a, b;
  ASSERT_TRUE(a.initWithRawData(red, 1, 1, true));
  ASSERT_TRUE(b.initWithRawData(blue, 1, 1, true));
  cache->addImage(a, "canvas");
  Texture2D* replaced = cache->addImage(b, "canvas");
  EXPECT_EQ(cache->getTextureCount(), 1u);
  EXPECT_EQ(cache->getTextureForKey("canvas"), replaced);
  EXPECT_EQ(replaced->getPixel(0, 0), (Color4B{0, 0, 255, 255}));
  cache->removeTextureForKey("canvas");
  EXPECT_EQ(cache->getTextureCount(), 0u);
}

}  // namespace
}  // namespace engine::test
