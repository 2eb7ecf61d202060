#include "story_1_9/PageContent.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/AudioEngine.h"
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

}  // namespace page_content
