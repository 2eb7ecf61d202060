#include "story_1_9/UniformDraw.h"

UniformDraw::UniformDraw() : generator_(std::random_device{}()) {}

int UniformDraw::operator()(int lo, int hi) {
  std::uniform_int_distribution<int> distribution(lo, hi);
  return distribution(generator_);
}
