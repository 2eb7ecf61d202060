// Story page 1 (the fruit tree) with every fruit tapped loose and falling, the page's busiest
// state: ten physics bodies in flight over the tree.

#include "StoryPageBench.h"
#include "engine/base/Types.h"
#include "story_1_9/obj_n.h"

namespace {

void BM_Page1FruitsFalling(benchmark::State& state) {
  storybench::runPage(state, 1,
                      {[](engine::testing::Harness& h) {
                         for (obj_n* fruit : h.findAll<obj_n>()) {
                           const engine::Vec2 at =
                               fruit->getParent()->convertToWorldSpace(fruit->getPosition());
                           for (int i = 0; i < 3; ++i) h.tap(at);
                         }
                       },
                       {}});
}
BENCHMARK(BM_Page1FruitsFalling)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
