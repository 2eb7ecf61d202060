// One reset returns every platform service to its starting state, so no test sees another's.

#include <gtest/gtest.h>

#include <cstdlib>

#include "PlatformFixture.h"
#include "PngFixture.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine::test {
namespace {

using PlatformReset = PlatformFixture;

// Dirties the shared platform services on purpose, calls the reset once, then reads the services
// again and expects starting values. The services are singletons or static state that outlive a
// single test, which is why a value left in one could reach the next.
TEST_F(PlatformReset, LeavesNothingBehind) {
  std::string pic =
      writeFile("res/p.png", makePng({8, 8, 8, 0, 0, std::vector<uint8_t>(72, 0), {}, {}}));
  Texture2D* texture = TextureCache::getInstance()->addImage(pic);
  ASSERT_NE(texture, nullptr);
  SpriteFrameCache::getInstance()->addSpriteFrame(
      SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)), "p");
  // Empties the pool, so autoreleased references from the lines above are no longer pending when
  // the reset runs.
  AutoreleasePool::getInstance()->clear();
  UserDefault::getInstance()->setIntegerForKey("draw", 3);  // never flushed
  FileUtils::getInstance()->addSearchPath(path("res"));
  AudioEngine::getInstance()->playBackgroundMusic("m.mp3");
  AudioEngine::getInstance()->setEffectsVolume(0.2f);
  log("something");
  Device::setLanguageCode("ko");
  Device::setAccelerometerEnabled(true);
  Clock::getInstance()->setFixedTime(100);

  resetPlatformState();

  EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
  EXPECT_TRUE(FileUtils::getInstance()->getSearchPaths().empty());
  {
    // Point the default somewhere harmless before asking for it.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards the old pointer
    // only tells whether the variable was set, so an unset one is unset again.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), path("xdg/vumbo/"));
    old ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  }
  // Back to a folder of this test before UserDefault is used again.
  FileUtils::getInstance()->setWritablePath(path("writable"));
  EXPECT_TRUE(UserDefault::getInstance()->getWriteRecord().empty());
  EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("draw"), 0) << "unflushed values are gone";
  EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
  // It was set to 0.2 above, so 1 can only come from the reset.
  EXPECT_EQ(AudioEngine::getInstance()->getEffectsVolume(), 1.f);
  EXPECT_TRUE(AudioEngine::getInstance()->getRecord().empty());
  EXPECT_TRUE(Log::lines().empty());
  EXPECT_FALSE(Device::isAccelerometerEnabled());
  EXPECT_FALSE(Clock::getInstance()->isFixed());
}

}  // namespace
}  // namespace engine::test
