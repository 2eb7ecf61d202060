// Story pages 6 to 9, each in its busiest state: one full frame (update and draw) per
// iteration, reported as budget_ratio of the 16.7 ms frame budget.

#include "StoryPageBench.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_6.h"

namespace {

// Page 6 right after the sneeze: the face, the nose, the drawing and the copy of the drawing
// blown up to three times its size in the middle of the screen.
void BM_Page6CopyInTheMiddle(benchmark::State& state) {
  storybench::runPage(state, 6,
                      {[](engine::testing::Harness& h) {
                         page_6* page = page_6::sharedpage_6();
                         const engine::Vec2 nose(page->visibleSize.width / 2.f + 20.f,
                                                 page->visibleSize.height / 2.f + 110.f);
                         for (int i = 0; i < 3; ++i) {
                           while (page->nose->getNumberOfRunningActions() != 0) h.step();
                           h.tap(nose);
                         }
                         h.stepSeconds(0.2);
                       },
                       {}});
}
BENCHMARK(BM_Page6CopyInTheMiddle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
