#include "story_10_19/PageParts.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

namespace page_parts {

engine::Animate* frameAnimation(const char* pattern, std::initializer_list<int> numbers,
                                float delay, bool restore) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  for (int n : numbers) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
  }
  if (frames.empty()) return nullptr;
  engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
  animation->setRestoreOriginalFrame(restore);
  return engine::Animate::create(animation);
}

unsigned int playNumbered(const char* pattern, int number) {
  char sound[96];
  std::snprintf(sound, sizeof sound, pattern, number);
  return engine::AudioEngine::getInstance()->playEffect(sound);
}

engine::Sprite* drawingCopy(const std::string& path) {
  if (path.empty()) return nullptr;
  return engine::Sprite::create(path);
}

engine::Sequence* delayed(float seconds, const std::function<void()>& then) {
  return engine::Sequence::create(engine::DelayTime::create(seconds),
                                  engine::CallFunc::create(then));
}

}  // namespace page_parts
