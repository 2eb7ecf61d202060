/*
 * Draws random integers from a generator seeded once per object, by the replaceable source if one
 * is set and by std::random_device otherwise.
 */
#include "story_1_9/UniformDraw.h"

#include <utility>

namespace {

std::function<unsigned int()>& seedSource() {
  static std::function<unsigned int()> source;
  return source;
}

unsigned int nextSeed() {
  if (const auto& source = seedSource()) return source();
  return std::random_device{}();
}

}  // namespace

UniformDraw::UniformDraw() : generator_(nextSeed()) {}

void UniformDraw::setSeedSource(std::function<unsigned int()> source) {
  seedSource() = std::move(source);
}

// Both ends can come out; lo must not exceed hi.
int UniformDraw::operator()(int lo, int hi) {
  std::uniform_int_distribution<int> distribution(lo, hi);
  return distribution(generator_);
}
