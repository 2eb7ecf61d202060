// Story pages 15 to 19, each in its busiest state: the photo shoot's figure set with the shine
// clipped to its glass, the skewer's second character with its glowing stick and five pieces,
// the dinosaur's giant result, the capsule machine with toys tumbling over the capsules, and
// the barn with copies thrown from every hot spot while an animal passes.

#include <vector>

#include "StoryPageBench.h"
#include "engine/base/Types.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_15.h"
#include "story_10_19/page_16.h"
#include "story_10_19/page_17.h"
#include "story_10_19/page_18.h"
#include "story_10_19/page_18_handle.h"
#include "story_10_19/page_18_toy.h"
#include "story_10_19/page_19.h"

namespace {

using engine::testing::Harness;

// Steps until `done` holds, for at most `seconds`.
template <class F>
void stepUntil(Harness& h, F done, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) h.step();
}

// A touch anywhere on the page, away from its buttons.
void touch(Harness& h) {
  h.tap(engine::Vec2(300.f, 400.f));
}

void BM_Page15ShineOverTheFigure(benchmark::State& state) {
  storybench::runPage(state, 15,
                      {[](Harness& h) {
                         page_15* page = page_15::sharedpage_15();
                         stepUntil(
                             h, [&] { return page->isReady; }, 2.0);
                         touch(h);
                         h.stepSeconds(0.5);
                         // Hold the shine halfway through its sweep over the glass.
                         if (page->shineClip) {
                           page->shineClip->stopAllActions();
                           for (engine::Node* spark : page->shineClip->getChildren()) {
                             spark->stopAllActions();
                           }
                         }
                       },
                       {}});
}
BENCHMARK(BM_Page15ShineOverTheFigure)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Page16GlowingSkewer(benchmark::State& state) {
  storybench::runPage(
      state, 16,
      {[](Harness& h) {
         page_16* page = page_16::sharedpage_16();
         auto phase = [&](int p) {
           stepUntil(
               h, [&] { return page->skewerPhase == p; }, 6.0);
         };
         auto thread = [&] {
           phase(page_16::kThreading);
           stepUntil(
               h, [&] { return page->stick && page->stick->getNumberOfRunningActions() == 0; },
               2.0);
           for (int i = 0; i < page_16::kPieceCount; ++i) touch(h);
         };
         // The first character eats its skewer; the second one's glows.
         thread();
         phase(page_16::kFull);
         touch(h);
         phase(page_16::kEating);
         for (int i = 0; i < page_16::kPieceCount; ++i) touch(h);
         h.stepSeconds(3.1);
         thread();
         h.stepSeconds(0.5);
       },
       {}});
}
BENCHMARK(BM_Page16GlowingSkewer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Page17GiantResult(benchmark::State& state) {
  storybench::runPage(state, 17,
                      {[](Harness& h) {
                         page_17* page = page_17::sharedpage_17();
                         auto bite = [&] {
                           stepUntil(
                               h,
                               [&] {
                                 return page->gameReady == 1 && page->dinoSprite &&
                                        page->dinoSprite->getNumberOfRunningActions() == 0;
                               },
                               8.0);
                           touch(h);
                         };
                         // Results 1 and 2, then the third meal's giant.
                         for (int meal = 0; meal < 3; ++meal) {
                           bite();
                           bite();
                         }
                         h.stepSeconds(2.5);
                       },
                       {}});
}
BENCHMARK(BM_Page17GiantResult)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Page18ToysTumbling(benchmark::State& state) {
  storybench::runPage(
      state, 18,
      {[](Harness& h) {
         page_18* page = page_18::sharedpage_18();
         for (int turn = 0; turn < 3; ++turn) {
           stepUntil(
               h, [&] { return page->coinSprite->getNumberOfRunningActions() == 0; }, 5.0);
           h.tap(page->coinSprite->getPosition());
           h.stepSeconds(0.4);
           h.tap(page->handle->getPosition());
           h.stepSeconds(2.95);
           touch(h);
         }
         h.stepSeconds(0.3);  // the last toy still flies
       },
       {}});
}
BENCHMARK(BM_Page18ToysTumbling)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Page19CopiesInTheAir(benchmark::State& state) {
  static int frame = 0;
  frame = 0;
  storybench::runPage(state, 19,
                      {[](Harness& h) {
                         h.stepSeconds(7.5);  // an animal is about to come
                         page_19* page = page_19::sharedpage_19();
                         const engine::Vec2 m(page->visibleSize.width / 2.f,
                                              page->visibleSize.height / 2.f);
                         for (const engine::Vec2& spot :
                              {m + engine::Vec2(200.f, 150.f), m + engine::Vec2(200.f, -200.f),
                               m + engine::Vec2(-330.f, -30.f)}) {
                           h.tap(spot);
                         }
                       },
                       // Keeps copies flying: a hot spot touched every second.
                       [](Harness& h) {
                         page_19* page = page_19::sharedpage_19();
                         const engine::Vec2 spot(page->visibleSize.width / 2.f + 200.f,
                                                 page->visibleSize.height / 2.f - 200.f);
                         if (frame % 60 == 0) h.touchBegin(0, spot);
                         if (frame % 60 == 1) h.touchEnd(0, spot);
                         ++frame;
                       }});
}
BENCHMARK(BM_Page19CopiesInTheAir)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
