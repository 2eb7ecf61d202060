// Story pages 2 to 5, each in its busiest state: one full frame (update and draw) per
// iteration, reported as budget_ratio of the 16.7 ms frame budget.

#include "StoryPageBench.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_2.h"
#include "story_1_9/page_3.h"
#include "story_1_9/page_4.h"
#include "story_1_9/page_5.h"

namespace {

// A tap at `at` that lands in the next timed frame.
void queueTap(engine::testing::Harness& h, const engine::Vec2& at) {
  h.touchBegin(0, at);
  h.touchEnd(0, at);
}

void registerPage(const char* name, void (*run)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, run)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
}

// Page 2 in the middle of bites: whenever the eater waits, the next tap sends it down, so the
// frames show the eater moving, eating and chewing over the large drawing with its bite marks.
void BM_Page2Biting(benchmark::State& state) {
  storybench::runPage(state, 2,
                      {{}, [](engine::testing::Harness& h) {
                         page_2* page = page_2::sharedpage_2();
                         if (page->eater && page->eater->getNumberOfRunningActions() == 0) {
                           queueTap(h, engine::Vec2(300.f, 300.f));
                         }
                       }});
}

// Page 3 with the bear out and the scenery rushing: the front passenger is tapped again
// whenever the bear has gone.
void BM_Page3BearOut(benchmark::State& state) {
  storybench::runPage(state, 3, {{}, [](engine::testing::Harness& h) {
                                   page_3* page = page_3::sharedpage_3();
                                   if (page->bear->getNumberOfRunningActions() == 0) {
                                     queueTap(h, page->passengers[2]->getPosition());
                                   }
                                 }});
}

// Page 4 cycling through its visits: the door is opened, the drawing brought in and sent
// hopping again as soon as each step allows, so the frames show the open door, the view, the
// drawing in the room or hopping, and the hat left behind.
void BM_Page4Visiting(benchmark::State& state) {
  storybench::runPage(state, 4, {{}, [](engine::testing::Harness& h) {
                                   page_4* page = page_4::sharedpage_4();
                                   const float W = page->visibleSize.width;
                                   engine::Sprite* drawing = page->drawing;
                                   if (page->closedDoor->isVisible()) {
                                     queueTap(h, page->closedDoor->getPosition());
                                   } else if (drawing->getNumberOfRunningActions() == 0 &&
                                              drawing->getPositionX() <= W) {
                                     queueTap(h, drawing->getPosition());
                                   }
                                 }});
}

// Page 5 with the monster's feet coming down and stomping off, the page shaking at each step;
// the front drawing is tapped again whenever the feet wait, so the animals keep coming.
void BM_Page5Stomping(benchmark::State& state) {
  storybench::runPage(state, 5,
                      {[](engine::testing::Harness&) {
                         page_5* page = page_5::sharedpage_5();
                         page->footKind = page_5::kFrog;
                         page->resetGame();  // the monster is next
                       },
                       [](engine::testing::Harness& h) {
                         page_5* page = page_5::sharedpage_5();
                         if (page->footState != page_5::kBusy) {
                           queueTap(h, page->frontDrawing->getPosition());
                         }
                       }});
}

[[maybe_unused]] const bool registered = [] {
  registerPage("BM_Page2Biting", BM_Page2Biting);
  registerPage("BM_Page3BearOut", BM_Page3BearOut);
  registerPage("BM_Page4Visiting", BM_Page4Visiting);
  registerPage("BM_Page5Stomping", BM_Page5Stomping);
  return true;
}();

}  // namespace
