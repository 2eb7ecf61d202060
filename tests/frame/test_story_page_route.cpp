// The page-number switch into the story pages: every number 1 to 19 fades into its own page or
// makes its own page layer, and anything else opens nothing.

#include "FrameTestSupport.h"
#include "frame/StoryPageRoute.h"

namespace {

using frametest::FrameTest;

class StoryPageRouteTest : public FrameTest {};

TEST_F(StoryPageRouteTest, EveryPageNumberReachesItsOwnPage) {
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE(n);
    engine::Scene* bridge = StoryPageRoute::bridgeScene(n);
    ASSERT_NE(bridge, nullptr);
    h().runScene(bridge);
    h().stepSeconds(1.2);  // the bridge's entry, then the 1 s fade from white
    page_frame* page = frametest::sharedPage(n);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageNumber(), n);
    engine::Node* top = page;
    while (top->getParent()) top = top->getParent();
    EXPECT_EQ(top, h().runningScene());
    leaveScene();
  }
}

TEST_F(StoryPageRouteTest, EveryPageNumberMakesItsOwnLayerForACloudList) {
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE(n);
    page_frame* page = StoryPageRoute::createLayer(n);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageNumber(), n);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(frametest::sharedPage(n), page);
    // Made but never on the stage: it goes with the frame's autorelease pool.
    h().step();
  }
}

TEST_F(StoryPageRouteTest, NumbersOutsideTheStoryPagesOpenNothing) {
  for (int n : {-1, 0, 20, 1000}) {
    EXPECT_EQ(StoryPageRoute::bridgeScene(n), nullptr) << n;
    EXPECT_EQ(StoryPageRoute::createLayer(n), nullptr) << n;
  }
}

}  // namespace
