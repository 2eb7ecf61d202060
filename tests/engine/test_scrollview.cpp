// Scroll views: offsets set by code and by dragging, bouncing, direction, touch on and off,
// pinch zoom within its limits, the delegate, and touches shared with the screen's listeners.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/widgets/ScrollView.h"

namespace engine {
namespace {

// The tests put scroll views over larger or equal content, move them by code or by simulated
// fingers, and check the resulting offset, zoom and delegate counts. An offset is the container's
// position inside the view: for the list it runs from 663 - 3360 = -2697, the end of the content,
// up to 0. The pinch fixture builds on the list fixture's scene and delegate and adds a view that
// can zoom. One delegate serves a whole test, so its counts are compared with a value read just
// before the action.
struct CountingDelegate : ScrollViewDelegate {
  int scrolled = 0;
  int zoomed = 0;
  void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
  void scrollViewDidZoom(ScrollView*) override { ++zoomed; }
};

class ScrollViewTest : public ::testing::Test {
 protected:
  // The scene has to be running before a test adds views and drags, since the harness sends its
  // touches to the running scene.
  void SetUp() override {
    scene_ = Scene::create();
    harness_.runScene(scene_);
  }
  // A vertical list like the page list's: view (1024, 663) over content (1024, 3360).
  ScrollView* makeList(bool bounce) {
    Layer* list = Layer::create();
    list->setContentSize({1024.f, 663.f});
    ScrollView* view = ScrollView::create({1024.f, 663.f});
    view->setContentSize({1024.f, 3360.f});
    view->setDelegate(&delegate_);
    view->setBounceable(bounce);
    // A top-left anchor would hang an ordinary node below its position. The drags rely on this
    // view still covering y 0 to 663.
    view->setAnchorPoint({0.f, 1.f});
    view->setPosition(Vec2::ZERO);
    view->setClippingToBounds(true);
    view->setContainer(list);
    // Set again after the container goes in, because the list itself is only 663 high and the
    // scroll range needs the full 3360.
    view->setContentSize({1024.f, 3360.f});
    view->setDirection(ScrollView::Direction::VERTICAL);
    scene_->addChild(view, 5);
    return view;
  }

  testing::Harness harness_;
  Scene* scene_ = nullptr;
  CountingDelegate delegate_;
};

// Without bounce a set offset is clamped to -2697..0, while with bounce it may lie outside that
// range. A set offset notifies the delegate exactly once, even when the value was clamped, and the
// content size and lower limit stay the same in both modes.
TEST_F(ScrollViewTest, OffsetSetByCodeIsKeptWithBounceAndClampedWithout) {
  struct Row {
    bool bounce;
    float set, expected;
  };
  const Row rows[] = {
      {true, -2702.f, -2702.f},                             // 5 points past the end: kept as set
      {true, 40.f, 40.f},       {false, -2702.f, -2697.f},  // clamped to the end of the content
      {false, 40.f, 0.f},       {false, -1000.f, -1000.f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.set);
    ScrollView* view = makeList(row.bounce);
    int before = delegate_.scrolled;
    view->setContentOffset({0.f, row.set}, false);
    EXPECT_EQ(view->getContentOffset(), Vec2(0.f, row.expected));
    EXPECT_EQ(delegate_.scrolled, before + 1);
    EXPECT_EQ(view->getContentSize(), Size(1024.f, 3360.f));
    EXPECT_EQ(view->minContainerOffset(), Vec2(0.f, 663.f - 3360.f));
    // Each row adds its own view, so the old one leaves the scene first.
    view->removeFromParent();
  }
}

TEST_F(ScrollViewTest, DraggingScrollsAlongItsDirectionAndSpringsBackIntoTheContent) {
  ScrollView* view = makeList(true);
  // Starts 5 points past the end, so the first drag, 100 points up, gives -2702 + 100 = -2602. Its
  // 60 points sideways must be ignored.
  view->setContentOffset({0.f, -2702.f});
  // The anchor point does not move the view: its lower-left corner is at the origin.
  harness_.drag({500.f, 100.f}, {560.f, 200.f}, 10);
  EXPECT_EQ(view->getContentOffset().x, 0.f) << "vertical only";
  EXPECT_NEAR(view->getContentOffset().y, -2602.f, 0.01f) << "moved with the finger";
  // 250 points down from -2602 would reach -2852 if followed exactly. Only being past -2697 is
  // checked, so the amount of overshoot is left open.
  harness_.drag({500.f, 300.f}, {500.f, 50.f}, 10);  // past the end of the content
  EXPECT_LT(view->getContentOffset().y, -2697.f);
  // Steps slightly longer than the bounce lasts, so the spring has finished before the exact end
  // is compared.
  harness_.stepSeconds(ScrollView::BOUNCE_DURATION + 0.05);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -2697.f) << "sprung back to the end";
}

// The first drag would reach -2600 - 300 = -2900 and stops at -2697. The second moves 500 up from
// there, to -2197. If the blocked 200 or so points were remembered, it would end at -2400 instead.
TEST_F(ScrollViewTest, WithoutBounceADragStopsAtTheEnds) {
  ScrollView* view = makeList(false);
  view->setContentOffset({0.f, -2600.f});
  harness_.drag({500.f, 400.f}, {500.f, 100.f}, 6);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -2697.f);
  harness_.drag({500.f, 100.f}, {500.f, 600.f}, 6);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -2197.f);
}

TEST_F(ScrollViewTest, TouchOffIgnoresFingersAndTouchesOutsideTheViewAreNotTaken) {
  ScrollView* view = makeList(true);
  view->setContentOffset({0.f, -1000.f});
  // The same 200-point drag is made with touch off, with touch on and with the view hidden. Only
  // the middle one may move the content, from -1000 to -800.
  view->setTouchEnabled(false);
  harness_.drag({500.f, 100.f}, {500.f, 300.f}, 5);
  EXPECT_EQ(view->getContentOffset().y, -1000.f);
  view->setTouchEnabled(true);
  harness_.drag({500.f, 700.f}, {500.f, 600.f}, 5);  // starts above the view (y 663)
  EXPECT_EQ(view->getContentOffset().y, -1000.f);
  harness_.drag({500.f, 100.f}, {500.f, 300.f}, 5);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -800.f);
  view->setVisible(false);
  harness_.drag({500.f, 100.f}, {500.f, 300.f}, 5);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -800.f);
}

TEST_F(ScrollViewTest, DoesNotSwallowSoTheScreensListenerSeesTheSameTouches) {
  ScrollView* view = makeList(true);
  view->setContentOffset({0.f, -1000.f});
  int began = 0, moved = 0, ended = 0;
  auto* listener = EventListenerTouchAllAtOnce::create();
  listener->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++began; };
  listener->onTouchesMoved = [&](const std::vector<Touch*>&, Event*) { ++moved; };
  listener->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { ++ended; };
  harness_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                    scene_);
  // A drag in 4 steps is one begin, four moves and one end. The listener must count all of them
  // although the view scrolls by the same touches.
  harness_.drag({500.f, 100.f}, {500.f, 200.f}, 4);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, -900.f);
  EXPECT_EQ(began, 1);
  EXPECT_EQ(moved, 4);
  EXPECT_EQ(ended, 1);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
  ScrollView* view = makeList(true);
  Node* item = Node::create();
  // addChild on the view hands the node to the container, which is what makes it scroll. With the
  // offset at -500, an item at y 600 appears at world y 100.
  view->addChild(item, 10);
  EXPECT_EQ(item->getParent(), view->getContainer());
  view->setContentOffset({0.f, -500.f});
  item->setPosition({100.f, 600.f});
  EXPECT_EQ(item->convertToWorldSpace(Vec2::ZERO), Vec2(100.f, 100.f));
}

TEST_F(ScrollViewTest, ClipsItsContentToTheViewWhenAsked) {
  for (bool clip : {true, false}) {
    SCOPED_TRACE(clip);
    ScrollView* view = ScrollView::create({20.f, 20.f});
    // The view covers 10..30 on both axes, and the content, shifted by -5, covers 5..45. Pixel 15
    // lies in both; pixel 35 lies in the content only, so it is empty just when clipping is on.
    view->setPosition({10.f, 10.f});
    view->setContentSize({40.f, 40.f});
    view->setClippingToBounds(clip);
    view->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 40.f, 40.f));
    view->setContentOffset({-5.f, -5.f});
    RenderSurface surface(64, 64);
    Renderer renderer(surface);
    // The view is drawn directly, without being added to the scene.
    renderer.drawTree(view);
    EXPECT_EQ(surface.getPixel(15, 15), Color4B(255, 0, 0, 255)) << "inside the view";
    EXPECT_EQ(surface.getPixel(35, 35).a, clip ? 0 : 255) << "content beyond the view";
  }
}

// The my-planet screen's set-up: content as large as the view, no bounce, zoom 1 to 4.
class PinchZoomTest : public ScrollViewTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it makes the scene that the view is added to.
    ScrollViewTest::SetUp();
    Layer* planet = Layer::create();
    planet->setContentSize({1024.f, 768.f});
    planet->setAnchorPoint(Vec2::ZERO);
    view_ = ScrollView::create({1024.f, 768.f}, planet);
    // Content and view are equally large, so at zoom 1 the only offset that keeps the view covered
    // is 0. At zoom 2 the range opens to (-1024, -768)..(0, 0).
    view_->setContentSize(planet->getContentSize());
    view_->setContentOffset(Vec2::ZERO, false);
    view_->setDelegate(&delegate_);
    view_->setBounceable(false);
    view_->setClippingToBounds(false);
    view_->setDirection(ScrollView::Direction::BOTH);
    view_->setZoomScale(1.f);
    view_->setMinScale(1.f);
    view_->setMaxScale(4.f);
    scene_->addChild(view_, 2);
  }
  // Two fingers about `centre`, from `from` apart to `to` apart along x, in `steps` moves.
  void pinch(const Vec2& centre, float from, float to, int steps = 6) {
    // Both touches keep their ids from begin to end, so each move is matched to its finger. The
    // harness steps after every event.
    harness_.touchesBegin({{1, centre - Vec2(from / 2, 0)}, {2, centre + Vec2(from / 2, 0)}});
    harness_.step(1);
    for (int i = 1; i <= steps; ++i) {
      // The gap grows evenly: from 100 to 200 in 6 moves, the third gives 150. The last move lands
      // on `to`, so lifting there adds no further zoom.
      float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
      harness_.touchesMove({{1, centre - Vec2(d / 2, 0)}, {2, centre + Vec2(d / 2, 0)}});
      harness_.step(1);
    }
    harness_.touchesEnd({{1, centre - Vec2(to / 2, 0)}, {2, centre + Vec2(to / 2, 0)}});
    harness_.step(1);
  }
  ScrollView* view_ = nullptr;
};

TEST_F(PinchZoomTest, PinchZoomsWithinItsLimitsAndKeepsTheContentOverTheView) {
  struct Row {
    float from, to, expectedZoom;
  };
  const Row rows[] = {{100.f, 200.f, 2.f},
                      {100.f, 600.f, 4.f} /* 6 clamped to 4 */,
                      {400.f, 100.f, 1.f} /* below the minimum */};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to);
    // The rows share one view, so the zoom is put back to 1. The expected value is then to / from,
    // held within 1..4: 200 / 100 = 2, 600 / 100 = 6 becomes 4, and 100 / 400 = 0.25 becomes 1.
    view_->setZoomScale(1.f);
    int zoomedBefore = delegate_.zoomed;
    pinch({512.f, 384.f}, row.from, row.to);
    EXPECT_FLOAT_EQ(view_->getZoomScale(), row.expectedZoom);
    // The last row ends at the zoom it began with, so no zoom notice is demanded there.
    if (row.expectedZoom != 1.f) {
      EXPECT_GT(delegate_.zoomed, zoomedBefore);
    }
    Vec2 off = view_->getContentOffset(), lo = view_->minContainerOffset();
    EXPECT_GE(off.x, lo.x);
    EXPECT_LE(off.x, 0.f);
    EXPECT_GE(off.y, lo.y);
    EXPECT_LE(off.y, 0.f);
  }
}

TEST_F(PinchZoomTest, ZoomKeepsThePointUnderTheFingersAndOneFingerPansOnlyWhenZoomed) {
  harness_.drag({300.f, 300.f}, {400.f, 350.f}, 5);
  EXPECT_EQ(view_->getContentOffset(), Vec2::ZERO) << "nothing pans at zoom 1";

  // Content point 512 sits at 1024 when doubled, so the container must move by -512 to keep it
  // under the fingers; likewise 384 - 768 = -384 in y.
  pinch({512.f, 384.f}, 100.f, 200.f);
  ASSERT_FLOAT_EQ(view_->getZoomScale(), 2.f);
  EXPECT_NEAR(view_->getContentOffset().x, -512.f, 0.01f) << "the centre stayed put";
  EXPECT_NEAR(view_->getContentOffset().y, -384.f, 0.01f);

  // The drag that did nothing at zoom 1 now moves the content by its full (100, 50).
  harness_.drag({300.f, 300.f}, {400.f, 350.f}, 5);
  EXPECT_NEAR(view_->getContentOffset().x, -412.f, 0.01f);
  EXPECT_NEAR(view_->getContentOffset().y, -334.f, 0.01f);
  // Back at zoom 1 the range shrinks to the single offset 0, so the panned offset has to be pulled
  // in as well.
  view_->setZoomScale(1.f);
  EXPECT_EQ(view_->getContentOffset(), Vec2::ZERO);
}

}  // namespace
}  // namespace engine
