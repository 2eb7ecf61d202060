#include "story_1_9/PageContent.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/AudioEngine.h"
#include "engine/scene/Node.h"
#include "story_1_9/UniformDraw.h"

namespace page_content {

int uniformDraw(int lo, int hi) {
  return UniformDraw()(lo, hi);
}

float fgRangeRand(float min, float max) {
  // rand() runs from 0 to 2^31 - 1 here, so the result stays below max.
  const double unit = static_cast<double>(std::rand()) / 2147483648.0;
  return static_cast<float>(min + (max - min) * unit);
}

void mascotVoice() {
  char sound[40];
  std::snprintf(sound, sizeof sound, "snd/voice/vumbo_%d.mp3", std::rand() % 6 + 1);
  engine::AudioEngine::getInstance()->playEffect(sound);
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

}  // namespace page_content
