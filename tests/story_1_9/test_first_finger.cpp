// Story pages 3 to 9 with two fingers down in one touch: the page reads only the first touch of
// the list, so a second finger on the target does nothing, and a first one there acts whatever
// the second one touches. The places that do nothing lie clear of the overlay's buttons, which
// would take the touch for themselves.

#include <functional>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_3.h"
#include "story_1_9/page_4.h"
#include "story_1_9/page_5.h"
#include "story_1_9/page_6.h"
#include "story_1_9/page_7.h"
#include "story_1_9/page_8.h"
#include "story_1_9/page_9.h"

namespace {

class FirstFingerTest : public frametest::FrameTest {
 protected:
  // Both fingers down in one touch phase, `first` first in the list; a frame; both up; a frame.
  void tapTwo(const engine::Vec2& first, const engine::Vec2& second) {
    h().touchesBegin({{0, first}, {1, second}});
    h().step();
    h().touchesEnd({{0, first}, {1, second}});
    h().step();
  }
};

struct Row {
  int page;
  const char* target;
  // Gets the page to where a touch on the target acts (nothing for most pages).
  std::function<void(engine::testing::Harness&, page_frame*)> prepare;
  // The target, and a place on the same page where a touch does nothing.
  std::function<engine::Vec2(page_frame*)> on;
  std::function<engine::Vec2(page_frame*)> off;
  std::function<bool(page_frame*)> acted;
};

engine::Vec2 centre(const page_frame* p, float dx = 0.f, float dy = 0.f) {
  return {p->visibleSize.width / 2.f + dx, p->visibleSize.height / 2.f + dy};
}

template <class Page>
Page* as(page_frame* p) {
  return static_cast<Page*>(p);
}

TEST_F(FirstFingerTest, OnlyTheFirstTouchOfTheListCounts) {
  auto nothing = [](engine::testing::Harness&, page_frame*) {};
  const std::vector<Row> rows = {
      {3, "the front passenger", nothing,
       [](page_frame* p) { return as<page_3>(p)->passengers[2]->getPosition(); },
       [](page_frame* p) { return centre(p, -300.f, 0.f); },  // the back passenger
       [](page_frame* p) { return as<page_3>(p)->hornCount == 1; }},
      {4, "the closed door", nothing, [](page_frame* p) { return centre(p, 0.f, 200.f); },
       [](page_frame* p) { return centre(p, -400.f, 0.f); },
       [](page_frame* p) { return !as<page_4>(p)->closedDoor->isVisible(); }},
      {5, "the front drawing", nothing, [](page_frame* p) { return centre(p, -140.f, -70.f); },
       [](page_frame* p) { return centre(p, -450.f, 0.f); },
       [](page_frame* p) { return as<page_5>(p)->footState == page_5::kBusy; }},
      {6, "the nose", nothing, [](page_frame* p) { return centre(p, 20.f, 110.f); },
       [](page_frame* p) { return engine::Vec2(30.f, p->visibleSize.height / 2.f); },
       [](page_frame* p) { return as<page_6>(p)->sneezeState == page_6::kStretched; }},
      {7, "the pot", nothing, [](page_frame* p) { return centre(p, 0.f, 160.f); },
       [](page_frame* p) { return engine::Vec2(100.f, p->visibleSize.height / 2.f); },
       [](page_frame* p) { return as<page_7>(p)->potState == page_7::kPotHeating; }},
      {8, "the raft, while the fisher waits",
       [](engine::testing::Harness& harness, page_frame* p) {
         for (int i = 0; i < 60 * 8 && as<page_8>(p)->status != page_8::kWaiting; ++i) {
           harness.step();
         }
       },
       [](page_frame* p) { return as<page_8>(p)->raftSprite->getPosition(); },
       [](page_frame* p) { return centre(p, 0.f, p->visibleSize.height / 2.f - 150.f); },
       [](page_frame* p) { return as<page_8>(p)->status == page_8::kPulling; }},
      {9, "the scene picture", nothing, [](page_frame* p) { return centre(p); },
       [](page_frame* p) { return engine::Vec2(100.f, p->visibleSize.height / 2.f); },
       [](page_frame* p) { return as<page_9>(p)->sceneIndex == 1; }},
  };
  for (const Row& row : rows) {
    for (bool firstOnTarget : {false, true}) {
      SCOPED_TRACE("page " + std::to_string(row.page) + ", " +
                   (firstOnTarget ? "first" : "second") + " finger on " + row.target);
      writeDrawing("page" + std::to_string(row.page) + "_s.png");
      skipMascotNotice();
      page_frame* page = openStoryPage(row.page);
      ASSERT_NE(page, nullptr);
      row.prepare(h(), page);
      ASSERT_FALSE(row.acted(page));
      if (firstOnTarget) {
        tapTwo(row.on(page), row.off(page));
      } else {
        tapTwo(row.off(page), row.on(page));
      }
      EXPECT_EQ(row.acted(page), firstOnTarget);
      leaveScene();
    }
  }
}

}  // namespace
