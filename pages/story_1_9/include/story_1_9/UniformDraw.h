#pragma once
// One run of the page content's uniform integer draws: a Mersenne Twister seeded once from the
// system's non-deterministic source, whose successive draws a routine takes in order. Nothing
// is kept between runs.

#include <random>

class UniformDraw {
 public:
  UniformDraw();
  // An int from lo to hi, both included.
  int operator()(int lo, int hi);

 private:
  std::mt19937 generator_;
};
