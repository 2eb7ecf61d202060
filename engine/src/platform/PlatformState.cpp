#include "engine/PlatformState.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

namespace engine {

void resetPlatformState() {
  // Frames hold textures, so they go first.
  SpriteFrameCache::getInstance()->resetAll();
  TextureCache::getInstance()->resetAll();
  UserDefault::getInstance()->resetAll();
  FileUtils::getInstance()->resetAll();
  AudioEngine::getInstance()->resetAll();
  Log::resetAll();
  Device::resetAll();
  Clock::getInstance()->resetAll();
}

}  // namespace engine
