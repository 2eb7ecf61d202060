// The save tab: holding it through its 1.3 s slide starts the save once; letting go, sliding
// off, a second finger or a hidden tab save nothing.

#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "frame/btn_save.h"
#include "test_draw_support.h"

namespace {

using engine::Vec2;

const Vec2 kStart(959.f, 888.f);     // (W/2 + 447, H + 120)
const Vec2 kSlideEnd(959.f, 498.f);  // (W/2 + 447, H - 270)
const Vec2 kBack(959.f, 918.f);      // (W/2 + 447, H + 150)
const Vec2 kGrip(959.f, 763.f);      // on the tab's lower edge, which shows at the top

class SaveTabTest : public drawtest::DrawTest {
 protected:
  // A free-drawing page whose tab is showing.
  btn_save* shownTab() {
    page_ = openDrawing(0);
    stroke(Vec2(300.f, 200.f), Vec2(502.f, 200.f));
    return page_->saveTab;
  }
  int draws() { return engine::UserDefault::getInstance()->getIntegerForKey("draw"); }

  page_draw* page_ = nullptr;
};

TEST_F(SaveTabTest, HoldingStillThroughTheSlideStartsTheSaveOnce) {
  btn_save* tab = shownTab();
  ASSERT_TRUE(tab->isVisible());
  EXPECT_EQ(tab->getPosition(), kStart);
  h().clearAudio();
  h().touchBegin(1, kGrip);
  h().step();
  EXPECT_EQ(tab->holdState, 1);
  EXPECT_TRUE(played("playEffect(snd/sfx/pop_small.wav,false,1,0,1)"));
  h().stepSeconds(1.35);
  EXPECT_TRUE(tab->isDone);
  EXPECT_EQ(tab->getPosition(), kSlideEnd);
  EXPECT_EQ(draws(), 1);
  EXPECT_FALSE(page_->isDrawEnabled);

  // Done is final: a release and a fresh touch on the tab change nothing.
  h().touchEnd(1, kGrip);
  h().step();
  h().tap(kSlideEnd);
  h().stepSeconds(0.3);
  EXPECT_EQ(tab->getPosition(), kSlideEnd);
  EXPECT_EQ(draws(), 1);
}

TEST_F(SaveTabTest, LettingGoOrSlidingOffSendsTheTabBackHigherAndSavesNothing) {
  enum class Leave { Lift, SlideOff };
  for (Leave leave : {Leave::Lift, Leave::SlideOff}) {
    SCOPED_TRACE(static_cast<int>(leave));
    btn_save* tab = shownTab();
    h().touchBegin(1, kGrip);
    h().stepSeconds(1.0);
    const float y = tab->getPositionY();
    EXPECT_LT(y, kStart.y);
    EXPECT_GT(y, kSlideEnd.y);
    if (leave == Leave::Lift) {
      h().touchEnd(1, kGrip);
    } else {
      h().touchMove(1, Vec2(700.f, 300.f));  // well beside the sliding tab
    }
    h().step();
    EXPECT_EQ(tab->holdState, 0);
    h().stepSeconds(0.15);
    EXPECT_EQ(tab->getPosition(), kBack);
    EXPECT_FLOAT_EQ(tab->getPositionY() - kStart.y, 30.f);
    h().stepSeconds(1.0);
    EXPECT_FALSE(tab->isDone);
    EXPECT_EQ(draws(), 0);
    if (leave == Leave::SlideOff) h().touchEnd(1, Vec2(700.f, 300.f));
    leaveScene();
  }
}

TEST_F(SaveTabTest, AMovingFingerThatStaysOnTheSlidingTabKeepsIt) {
  btn_save* tab = shownTab();
  h().touchBegin(1, kGrip);
  // Follow the tab down: 1.3 s, a frame at a time, the finger 40 points under its centre.
  for (int i = 0; i < 80; ++i) {
    h().touchMove(1, Vec2(960.f, tab->getPositionY() - 40.f));
    h().step();
  }
  EXPECT_TRUE(tab->isDone);
  EXPECT_EQ(draws(), 1);
}

TEST_F(SaveTabTest, ASecondFingerWhileSlidingIsRefused) {
  btn_save* tab = shownTab();
  h().touchBegin(1, kGrip);
  h().stepSeconds(0.5);
  // Refused at its start, the second finger's release does not reach the tab.
  h().touchBegin(2, Vec2(959.f, tab->getPositionY()));
  h().step();
  h().touchEnd(2, Vec2(959.f, tab->getPositionY()));
  h().step();
  EXPECT_EQ(tab->holdState, 1);
  h().stepSeconds(1.0);
  EXPECT_TRUE(tab->isDone);
  EXPECT_EQ(draws(), 1);
}

TEST_F(SaveTabTest, AHiddenTabCannotBePulled) {
  page_draw* page = openDrawing(0);
  stroke(Vec2(300.f, 200.f), Vec2(350.f, 200.f));
  ASSERT_FALSE(page->saveTab->isVisible());
  h().touchBegin(1, kGrip);
  h().stepSeconds(2.0);
  EXPECT_EQ(page->saveTab->holdState, 0);
  EXPECT_EQ(page->saveTab->getPosition(), kStart);
  EXPECT_EQ(draws(), 0);
  EXPECT_TRUE(page->isDrawEnabled);
}

}  // namespace
