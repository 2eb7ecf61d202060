/*
 * Shared helpers for the story pages: random numbers and clips, hit tests, finding the child's
 * drawing, and short ways to make pictures, sheet animations and delayed calls. They keep no state
 * of their own; animations and sequences come back unstarted, and the caller decides which node
 * runs them. A missing drawing, picture or set of frames comes back as an empty string or null, so
 * callers test the result before using it.
 */
#include "story_1_9/PageContent.h"

#include <cstdio>
#include <cstdlib>

#include "core/Management.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "frame/page_frame.h"
#include "story_1_9/UniformDraw.h"

namespace page_content {

int uniformDraw(int lo, int hi) {
  return UniformDraw()(lo, hi);
}

// min may be the larger of the two: 5 and -5 give values from 5 down towards -5, which a reversed
// Shake relies on.
float fgRangeRand(float min, float max) {
  // rand() runs from 0 to 2^31 - 1 here, so the result stays below max.
  const double unit = static_cast<double>(std::rand()) / 2147483648.0;
  return static_cast<float>(min + (max - min) * unit);
}

void mascotVoice() {
  playNumbered("snd/voice/vumbo_%d.mp3", std::rand() % 6 + 1);
}

engine::Rect centredBox(const engine::Node* object) {
  const engine::Size box = object->getBoundingBox().size;
  return engine::Rect(-box.width / 2.f, -box.height / 2.f, box.width, box.height);
}

bool touchInRect(const engine::Node* object, const engine::Touch* touch, const engine::Rect& rect) {
  const engine::Vec2 p = object->convertTouchToNodeSpaceAR(touch);
  return p.x >= rect.origin.x && p.x <= rect.origin.x + rect.size.width && p.y >= rect.origin.y &&
         p.y <= rect.origin.y + rect.size.height;
}

std::string existingDrawingPath() {
  const std::string path = page_frame::drawingPathFor(Management::sharedManagement()->openMode);
  if (path.empty() || !engine::FileUtils::getInstance()->isFileExist(path)) return {};
  engine::log("file exist [%s]", path.c_str());
  return path;
}

// The scale comes from the unscaled size and each axis is set by itself: a 550 by 275 picture with
// side 110 gets 0.2 and 0.4 and shows as a square. Neither dimension may be zero.
void setSide(engine::Node* node, float side) {
  const engine::Size size = node->getContentSize();
  node->setScale(side / size.width, side / size.height);
}

engine::Sprite* addPicture(engine::Node* parent, const char* file, const engine::Vec2& at, int z) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (!sprite) return nullptr;
  sprite->setPosition(at);
  parent->addChild(sprite, z);
  return sprite;
}

engine::Animate* sheetAnimation(const std::vector<std::string>& frameNames, float delay,
                                bool restoreOriginalFrame) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  for (const std::string& name : frameNames) {
    // A frame that is not in the cache is skipped and shortens the animation, so the sheet has to
    // be loaded first.
    if (engine::SpriteFrame* f = cache->getSpriteFrameByName(name)) frames.push_back(f);
  }
  if (frames.empty()) return nullptr;
  engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
  animation->setRestoreOriginalFrame(restoreOriginalFrame);
  return engine::Animate::create(animation);
}

engine::Animate* sheetAnimation(const char* pattern, const std::vector<int>& numbers, float delay,
                                bool restoreOriginalFrame) {
  std::vector<std::string> names;
  for (int n : numbers) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    names.emplace_back(name);
  }
  return sheetAnimation(names, delay, restoreOriginalFrame);
}

unsigned int playNumbered(const char* pattern, int number) {
  char sound[96];
  std::snprintf(sound, sizeof sound, pattern, number);
  return engine::AudioEngine::getInstance()->playEffect(sound);
}

// Nothing happens until a node runs the result, and stopping that node's actions drops the call.
engine::Sequence* delayed(float seconds, const std::function<void()>& then) {
  return engine::Sequence::create(engine::DelayTime::create(seconds),
                                  engine::CallFunc::create(then));
}

// The autorelease puts off the last release, so a node can call this from its own update and still
// finish that method after its parent has let it go.
void leaveParent(engine::Node* node) {
  node->retain();
  node->autorelease();
  node->removeFromParentAndCleanup(true);
}

}  // namespace page_content
