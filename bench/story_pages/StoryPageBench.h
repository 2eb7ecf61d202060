#pragma once
// The shared driver of the story page benchmarks: a fresh harness, a fixed 300 x 300 drawing in
// "my/" (counted as the one saved drawing, so the overlay shows no new-mascot notice), the page
// opened in story mode and brought to its busiest state by the caller, then one timed frame per
// iteration: the director's step (input, actions, updates, timers, physics) and a full
// 1024 x 768 draw of the running scene.
// Reported per page: time per frame and budget_ratio, that time over the 16.7 ms budget.

#include <benchmark/benchmark.h>

#include <functional>

#include "engine/testing/Harness.h"

namespace storybench {

// Brings the open page to its busiest state: taps, drags, tilts and steps through the harness.
// `frame` is called before every timed frame, for pages that stay busy only while touched.
struct BusyState {
  std::function<void(engine::testing::Harness&)> setUp;
  std::function<void(engine::testing::Harness&)> frame;
};

// Opens story page `pageNumber` with the fixed drawing, runs `busy.setUp`, then times frames.
void runPage(benchmark::State& state, int pageNumber, const BusyState& busy);

}  // namespace storybench
