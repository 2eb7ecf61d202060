// Story pages 10 to 14, each in its busiest state: page 10 with the nest full of copies and the
// bird flapping, page 11 with a lizard chewing at the egg, page 12 in the ending with puffs
// bouncing about, page 13 with every plate refilled with copies and a minion up, page 14 with
// all seven stamps down.

#include "StoryPageBench.h"
#include "engine/base/Types.h"
#include "story_10_19/page_10.h"
#include "story_10_19/page_12.h"
#include "story_10_19/page_12_player.h"
#include "story_10_19/page_13_plate.h"

namespace {

using engine::testing::Harness;

// Passed to Apply by each benchmark below, so the five pages share one unit and repetition count
// and their figures stay comparable. With three repetitions and aggregates only, the output shows
// statistics such as mean and median, not the single runs.
void report(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

void BM_Page10NestFull(benchmark::State& state) {
  storybench::runPage(state, 10,
                      {[](Harness& h) {
                         h.tap({100.f, 100.f});
                         h.stepSeconds(2.2);
                         // Fetched inside the set-up step because runPage opens the page's scene
                         // before it calls this function.
                         page_10* page = page_10::sharedpage_10();
                         for (int i = 0; i < 7; ++i) {
                           h.tap({page->visibleSize.width / 2.f, 300.f});
                         }
                         // The steps taken here are not timed: runPage enters its measuring loop
                         // only after the set-up returns. The empty second function means no input
                         // is sent between timed frames, so the state reached here plays on by
                         // itself.
                         h.stepSeconds(1.2);
                       },
                       {}});
}
BENCHMARK(BM_Page10NestFull)->Apply(report);

void BM_Page11LizardAtTheEgg(benchmark::State& state) {
  storybench::runPage(state, 11,
                      {[](Harness& h) {
                         for (int i = 0; i < 3; ++i) h.tap({592.f, 524.f});
                         h.stepSeconds(4.5);
                       },
                       {}});
}
BENCHMARK(BM_Page11LizardAtTheEgg)->Apply(report);

void BM_Page12EndingWithPuffs(benchmark::State& state) {
  storybench::runPage(state, 12,
                      {[](Harness& h) {
                         page_12* page = page_12::sharedpage_12();
                         h.tap({800.f, 300.f});
                         // Puts the player straight onto the goal instead of steering it there;
                         // the steps that follow give the page time to react. Positions are
                         // relative to the parent, so this relies on both nodes sharing one
                         // coordinate space.
                         page->player->setPosition(page->goalMarker->getPosition());
                         h.stepSeconds(4.2);
                         // Taps at x = 300, 400, 500 and 600, with 0.3 s after each, so when
                         // timing starts the first tap is about 1.2 s old and the last about 0.3
                         // s.
                         for (int i = 0; i < 4; ++i) {
                           h.tap({300.f + 100.f * i, 400.f});
                           h.stepSeconds(0.3);
                         }
                       },
                       {}});
}
BENCHMARK(BM_Page12EndingWithPuffs)->Apply(report);

void BM_Page13PlatesOfCopies(benchmark::State& state) {
  storybench::runPage(state, 13,
                      {[](Harness& h) {
                         for (page_13_plate* plate : h.findAll<page_13_plate>()) {
                           // One tap per piece; pieceCount() is read again before each tap, so the
                           // bound follows any change a tap makes.
                           for (int i = 0; i < plate->pieceCount(); ++i) {
                             h.tap(plate->getPosition());
                           }
                         }
                         h.stepSeconds(0.5);
                       },
                       {}});
}
BENCHMARK(BM_Page13PlatesOfCopies)->Apply(report);

void BM_Page14SevenStamps(benchmark::State& state) {
  storybench::runPage(state, 14,
                      {[](Harness& h) {
                         for (int i = 0; i < 7; ++i) {
                           // Seven spots in a row, 90 apart, from x = 242 (i = 0) to x = 782 (i =
                           // 6).
                           h.tap({242.f + 90.f * static_cast<float>(i), 560.f});
                         }
                         h.stepSeconds(0.5);
                       },
                       {}});
}
BENCHMARK(BM_Page14SevenStamps)->Apply(report);

}  // namespace
