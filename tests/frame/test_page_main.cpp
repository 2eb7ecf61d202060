// The pre-page: the canvas in place for a free drawing, or waiting above the still picture of a
// story page until the start button drops it in.

#include <gtest/gtest.h>

#include "core/Management.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "frame/page_list.h"
#include "test_draw_support.h"

namespace {

using engine::Vec2;

const std::string kPop = "playEffect(snd/sfx/pop_small.wav,false,1,0,1)";

class PageMainTest : public drawtest::DrawTest {
 protected:
  // The centre of a 1024 by 768 screen, where the tests also tap.
  engine::MenuItemImage* startButton() { return hostButtonAt(Vec2(512.f, 384.f)); }
  page_main* pageMain() { return h().findFirst<page_main>(); }
  // The host's own button whose one-item menu stands at `at`.
  engine::MenuItemImage* hostButtonAt(const Vec2& at) {
    for (auto* item : h().findAll<engine::MenuItemImage>()) {
      // Takes only buttons whose menu hangs directly on the pre-page, which leaves out those of
      // the drawing page. The position must match exactly.
      engine::Node* menu = item->getParent();
      if (menu && menu->getParent() == pageMain() && menu->getPosition() == at) return item;
    }
    return nullptr;
  }
};

// Page 0 has no still picture and no start button, so drawing must work without any tap.
TEST_F(PageMainTest, AFreeDrawingStartsInPlaceWithDrawingOn) {
  page_draw* page = openDrawing(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPosition(), Vec2::ZERO);
  EXPECT_TRUE(page->isDrawEnabled);
  EXPECT_EQ(pageMain()->stillPicture, nullptr);
  EXPECT_TRUE(h().findAllByPicture("img/btn/btn_godraw.png").empty());
  EXPECT_EQ(page->getLocalZOrder(), 100);
  stroke(Vec2(400.f, 400.f), Vec2(420.f, 400.f));
  // A stroke of 20 points, from x = 400 to 420, leaves 20 stamps.
  EXPECT_EQ(page->stampCount, 20);
}

TEST_F(PageMainTest, AStoryPageWaitsAboveItsStillPictureUntilTheStartTap) {
  page_draw* page = openDrawing(7);
  page_main* host = pageMain();
  ASSERT_NE(host->stillPicture, nullptr);
  EXPECT_EQ(host->stillPicture->getResourceName(), "img/still/page7_still.png");
  // One screen height up, so the canvas is out of sight until the start tap.
  EXPECT_EQ(page->getPosition(), Vec2(0.f, 768.f));
  EXPECT_FALSE(page->isDrawEnabled);

  engine::MenuItemImage* start = startButton();
  ASSERT_NE(start, nullptr);
  EXPECT_FLOAT_EQ(start->getScale(), 0.f);
  // The button begins at scale 0 and must be full size after 1.65 s, before it is tapped; the last
  // 0.05 is slack for frame rounding.
  h().stepSeconds(1.0 + 0.6 + 0.05);
  EXPECT_FLOAT_EQ(start->getScale(), 1.0f);

  h().clearAudio();
  h().tap(Vec2(512.f, 384.f));
  EXPECT_FALSE(start->isVisible());
  EXPECT_TRUE(page->isDrawEnabled) << "at once, while the canvas still drops";
  ASSERT_GE(audio().size(), 2u);
  EXPECT_EQ(audio()[0], kPop);
  EXPECT_EQ(audio()[1].rfind("playEffect(snd/voice/vumbo_", 0), 0u);
  // Half a second is enough for the canvas to come down to the origin.
  h().stepSeconds(0.5);
  EXPECT_EQ(page->getPosition(), Vec2::ZERO);

  // A second tap on the button's place starts nothing.
  h().clearAudio();
  // The button is hidden but still exists, so this checks that it no longer takes taps: a second
  // start would play its sounds again.
  h().tap(Vec2(512.f, 384.f));
  EXPECT_TRUE(audio().empty());
}

TEST_F(PageMainTest, TheBackButtonBeforeTheStartStopsTheSoundsAndGoesBackToThePageList) {
  openDrawing(2);
  h().clearAudio();
  h().tap(Vec2(70.f, 715.f));
  ASSERT_GE(audio().size(), 2u);
  // The stop has to come first, or it would cut off the pop sound of the button itself.
  EXPECT_EQ(audio()[0], "stopAllEffects()");
  EXPECT_EQ(audio()[1], kPop);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("draw"), 0);
  h().stepSeconds(1.1);  // the bridge's fade from white
  EXPECT_EQ(pageMain(), nullptr);
  EXPECT_NE(h().findFirst<page_list>(), nullptr);
}

TEST_F(PageMainTest, EntryAndExitAreLoggedAndTheHostLetsGoOfTheDrawingPage) {
  openDrawing(3);
  EXPECT_TRUE(h().logContains("page_main::onEnter()"));
  leaveScene();
  // One more frame after the scene has gone, so the exit is complete before the log and the
  // accessor are read.
  h().step();
  EXPECT_TRUE(h().logContains("page_main::onExit()"));
  EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
}

}  // namespace
