#pragma once
// One run of the page content's uniform integer draws: a Mersenne Twister seeded once from the
// system's non-deterministic source, whose successive draws a routine takes in order. Nothing
// is kept between runs.

#include <functional>
#include <random>

class UniformDraw {
 public:
  UniformDraw();
  // An int from lo to hi, both included.
  int operator()(int lo, int hi);

  // Where each run's seed comes from: the system's non-deterministic source unless a test
  // installs a repeatable one (an empty function brings the system source back).
  static void setSeedSource(std::function<unsigned int()> source);

 private:
  std::mt19937 generator_;
};
