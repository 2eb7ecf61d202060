// Story pages 6 to 9, each in its busiest state: one full frame (update and draw) per
// iteration, reported as budget_ratio of the 16.7 ms frame budget.

#include "StoryPageBench.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_6.h"
#include "story_1_9/page_7.h"
#include "story_1_9/page_8.h"
#include "story_1_9/page_9.h"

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

// Page 7 after the burst: the burnt pot, the fire and 40 kernels with their bodies rolling on
// the floor while the device is tilted gently from side to side.
void BM_Page7KernelsRolling(benchmark::State& state) {
  int frame = 0;
  storybench::runPage(state, 7,
                      {[](engine::testing::Harness& h) {
                         page_7* page = page_7::sharedpage_7();
                         const engine::Vec2 pot(page->visibleSize.width / 2.f,
                                                page->visibleSize.height / 2.f + 160.f);
                         h.tap(pot);
                         h.tap(pot);
                         h.stepSeconds(6.0);
                       },
                       [&frame](engine::testing::Harness& h) {
                         h.sendAcceleration((frame++ / 120) % 2 ? 0.1 : -0.1, 0.0, -1.0);
                       }});
}
BENCHMARK(BM_Page7KernelsRolling)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Page 8 with a drawing caught: the bobbing raft, the fisher holding the swinging drawing on
// the line, and the wave in front.
void BM_Page8DrawingCaught(benchmark::State& state) {
  storybench::runPage(state, 8,
                      {[](engine::testing::Harness& h) {
                         page_8* page = page_8::sharedpage_8();
                         for (int cast = 0; cast < 20 && !page->fisherWithDrawing->isVisible();
                              ++cast) {
                           if (page->status == page_8::kCaught) h.tap(engine::Vec2(100.f, 600.f));
                           for (int i = 0; i < 600 && page->status != page_8::kWaiting; ++i)
                             h.step();
                           for (int pull = 0; pull < 4; ++pull) {
                             while (page->status == page_8::kPulling &&
                                    page->fisherPulling->getNumberOfRunningActions() != 0) {
                               h.step();
                             }
                             h.tap(page->raftSprite->getPosition());
                           }
                         }
                       },
                       {}});
}
BENCHMARK(BM_Page8DrawingCaught)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Page 9 in its fifth scene: ten copies of the drawing behind the picture, the fireworks, and
// the snow of the fourth scene still falling.
void BM_Page9FifthScene(benchmark::State& state) {
  storybench::runPage(state, 9,
                      {[](engine::testing::Harness& h) {
                         page_9* page = page_9::sharedpage_9();
                         const engine::Vec2 middle(page->visibleSize.width / 2.f,
                                                   page->visibleSize.height / 2.f);
                         for (int i = 0; i < 5; ++i) {
                           while (page->isLoading) h.step();
                           h.tap(middle);
                         }
                         h.stepSeconds(0.6);
                       },
                       {}});
}
BENCHMARK(BM_Page9FifthScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
