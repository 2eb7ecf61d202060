/*
 * Puts the engine's shared services back to their reset state in one call, from sprite frames and
 * textures to the clock.
 */
#include "engine/platform/PlatformState.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

void resetPlatformState() {
  // Frames hold textures, so they go first.
  SpriteFrameCache::getInstance()->resetAll();
  TextureCache::getInstance()->resetAll();
  // Settings changed since the last flush() are lost here, because this reset does not write them.
  UserDefault::getInstance()->resetAll();
  FileUtils::getInstance()->resetAll();
  AudioEngine::getInstance()->resetAll();
  Log::resetAll();
  Device::resetAll();
  Clock::getInstance()->resetAll();
}

}  // namespace engine
