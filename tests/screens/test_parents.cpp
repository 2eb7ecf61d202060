// The corner for parents: the tab that rises over 2 s while a finger holds it in the corner,
// the page it opens with its six pictures by language, its scroll, its four links while the
// home screen is busy with it, and its close button.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "LayoutCheck.h"
#include "ScreenTestSupport.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "core/ScrollMenu.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "screens/index_page.h"
#include "screens/parents.h"
#include "screens/parents_btn.h"

namespace screenstest {
namespace {

using engine::Vec2;
using ::testing::ElementsAre;

// Drives the parents' corner of the home screen through its whole life: holding a finger there,
// the rising tab, the page it opens, and the close. The fixture runs the home screen, and tab()
// and page() look the two nodes up afresh, so a null page() means that it is not open. Timing
// matters throughout: the rise takes 2 s, the page slides in 0.15 s, and the tab drops a second
// after the page opens or as soon as the finger lifts. The home screen's isBusy links the two
// sides, set while the page is open and cleared by its close button.
constexpr float W = 1024.f;
constexpr float H = 768.f;
// The tab's place below the screen. The rise lifts it by 580, from -250 to 330, and the expected
// heights in the tests are computed from these two ends.
const Vec2 kRest(W - 200.f, -250.f);
// One point inside both limits of the starting area, x above W - 350 and y below 100.
const Vec2 kCorner(W - 349.f, 99.f);

class ParentsTest : public ScreenTest {
 protected:
  // The Management flags are shared state that outlives a scene, so they are set before each home
  // screen is created.
  index_page* open() {
    Management::sharedManagement()->isFirst = false;
    Management::sharedManagement()->isOnline = true;
    run(index_page::createScene());
    return index_page::sharedindex_page();
  }
  parents_btn* tab() { return h().findFirst<parents_btn>(); }
  parents* page() { return h().findFirst<parents>(); }
  // Holds a finger in the corner until the page has slid in.
  parents* openPage() {
    open();
    h().touchBegin(3, kCorner);
    h().stepSeconds(2.0 + 0.2);
    h().touchEnd(3, kCorner);
    h().step();
    return page();
  }
};

TEST_F(ParentsTest, OnlyATouchBeginningStrictlyInsideTheCornerStartsTheRise) {
  struct Row {
    Vec2 at;
    bool rises;
  };
  // Both limits are exclusive: x = W - 350 fails and W - 349 passes, y = 100 fails and 99 passes.
  // The bottom edge, y 0, belongs to the corner.
  const Row rows[] = {{{W - 349.f, 99.f}, true},
                      {{W - 350.f, 50.f}, false},
                      {{W - 300.f, 100.f}, false},
                      {{W - 1.f, 0.f}, true},
                      {{W / 2, 50.f}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.at.x) + "," + std::to_string(row.at.y));
    open();
    h().clearAudio();
    h().touchBegin(1, row.at);
    // Halfway through the rise the tab has clearly left its rest, but the page is not open yet, so
    // the single sound counted below is the tab's.
    h().stepSeconds(1.0);
    EXPECT_EQ(tab()->isHeld, row.rises ? 1 : 0);
    EXPECT_EQ(tab()->getPosition() != kRest, row.rises);
    EXPECT_EQ(effects().size(), row.rises ? 1u : 0u);
    h().touchEnd(1, row.at);
    h().step();
  }
}

TEST_F(ParentsTest, LiftingBeforeTheRiseEndsDropsTheTabAndOpensNothing) {
  open();
  h().touchBegin(1, kCorner);
  h().stepSeconds(1.9);
  // 1.9 s into the even 2 s rise from -250 to 330.
  const float lifted = -250.f + 580.f * 0.95f;
  EXPECT_NEAR(tab()->getPositionY(), lifted, 0.5f);
  h().touchEnd(1, kCorner);
  // Back to rest in 0.15 s, nine frames, evenly.
  h().step(4);
  // The product is a float before the division, so 4 / 9 is not cut to 0: 301 - 551 * 4 / 9 is
  // about 56.
  EXPECT_NEAR(tab()->getPositionY(), lifted + (-250.f - lifted) * 4 / 9, 0.5f);
  h().step(4);
  EXPECT_NEAR(tab()->getPositionY(), lifted + (-250.f - lifted) * 8 / 9, 0.5f);
  h().step(1);
  EXPECT_EQ(tab()->getPosition(), kRest);
  EXPECT_EQ(tab()->isHeld, 0);
  // The touch is now more than 2 s old, so an opening left over from the broken hold would have
  // happened by now.
  h().stepSeconds(1.0);
  EXPECT_EQ(page(), nullptr);
  EXPECT_FALSE(index_page::sharedindex_page()->isBusy);
}

TEST_F(ParentsTest, HoldingThroughTheRiseSlidesThePageInAndDropsTheTabASecondLater) {
  index_page* home = open();
  h().clearAudio();
  h().touchBegin(1, kCorner);
  // Steps to `seconds` after the touch, at 60 frames a second.
  int frames = 0;
  auto stepTo = [&](double seconds) {
    // Rounds the absolute time to a frame and steps the difference, so rounding errors do not add
    // up over the calls: 1.95 s is frame 117 and 2.02 s is frame 121.
    const int target = static_cast<int>(std::lround(seconds * 60));
    h().step(target - frames);
    frames = target;
  };
  stepTo(1.95);
  EXPECT_NEAR(tab()->getPositionY(), -250.f + 580.f * 1.95f / 2.f, 0.5f) << "an even rise";
  EXPECT_EQ(page(), nullptr) << "not before 2 s";
  stepTo(2.02);
  EXPECT_EQ(tab()->getPosition(), Vec2(W - 200.f, 330.f));
  // The tab's sound as the finger went down, then the page's as it opens.
  EXPECT_EQ(effects(), (std::vector<std::string>{ScreenParts::kPopSound, ScreenParts::kPopSound}));
  parents* layer = page();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(home->isBusy);
  // The home screen keeps its own pointer to the page, besides having it as a child; the close
  // button has to clear both.
  EXPECT_EQ(home->parentsLayer, layer);
  EXPECT_EQ(layer->getParent(), home);
  EXPECT_EQ(layer->getLocalZOrder(), 100);
  stepTo(2.17);
  EXPECT_EQ(layer->getPosition(), Vec2::ZERO) << "slid down from (0, H) in 0.15 s";
  stepTo(2.95);
  EXPECT_EQ(tab()->getPosition(), Vec2(W - 200.f, 330.f)) << "still up within the second";
  // A second after the page, the tab drops back evenly in 0.15 s (nine frames): four frames in.
  stepTo(3.0 + 4.0 / 60);
  // 330 - 258 is about 72. The tab falls some 64 points a frame, so a tolerance of 1 pins the drop
  // to the exact frame.
  EXPECT_NEAR(tab()->getPositionY(), 330.f - 580.f * 4 / 9, 1.f);
  stepTo(3.2);
  EXPECT_EQ(tab()->getPosition(), kRest);
  // The hold and the tab's position are separate: the tab is back at rest, yet isHeld stays 1
  // while the finger is down.
  EXPECT_EQ(tab()->isHeld, 1) << "held until the finger lifts";
  h().touchEnd(1, kCorner);
  h().step();
  EXPECT_EQ(tab()->isHeld, 0);
  EXPECT_NE(page(), nullptr) << "the page stays open";
}

// Lifting at 2.5 s must replace the drop still waiting for 3 s, not merely run ahead of it. The
// last wait reaches 3.65 s, past the end of that drop, so a leftover movement would show.
TEST_F(ParentsTest, LiftingWithinTheSecondAfterThePageOpensSendsTheTabBackAtOnce) {
  index_page* home = open();
  h().touchBegin(1, kCorner);
  h().stepSeconds(2.5);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(tab()->getPosition(), Vec2(W - 200.f, 330.f));
  h().touchEnd(1, kCorner);
  h().step(9);  // 0.15 s
  EXPECT_EQ(tab()->getPosition(), kRest);
  EXPECT_EQ(tab()->isHeld, 0);
  h().stepSeconds(1.0);
  EXPECT_EQ(tab()->getPosition(), kRest) << "the rest of the hold does not come back";
  EXPECT_NE(page(), nullptr) << "the page stays open";
  EXPECT_TRUE(home->isBusy);
}

TEST_F(ParentsTest, WanderingWithinTheReleaseBoundsKeepsTheHoldAndBeyondThemEndsIt) {
  struct Row {
    Vec2 to;
    bool kept;
  };
  // The area that keeps a hold is wider than the one that starts it, and its limits are inclusive:
  // x down to W - 400 and y up to 100 are kept, while W - 401 or 101 ends the hold.
  const Row rows[] = {{{W - 400.f, 100.f}, true},
                      {{W - 400.f, 20.f}, true},
                      {{W - 401.f, 50.f}, false},
                      {{W - 300.f, 101.f}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.to.x) + "," + std::to_string(row.to.y));
    open();
    h().touchBegin(1, kCorner);
    h().step(10);
    h().touchMove(1, row.to);
    // With the 10 frames before the move the hold lasts about 2.37 s, long enough for the page to
    // open and short of the tab's own drop at 3 s.
    h().stepSeconds(2.2);
    EXPECT_EQ(page() != nullptr, row.kept);
    EXPECT_EQ(tab()->isHeld, row.kept ? 1 : 0);
    h().touchEnd(1, row.to);
    h().step();
  }
}

TEST_F(ParentsTest, ASecondFingerInTheCornerDoesNotRestartTheRise) {
  open();
  h().clearAudio();
  h().touchBegin(1, kCorner);
  h().stepSeconds(1.0);
  h().touchBegin(2, {W - 300.f, 50.f});
  h().stepSeconds(0.5);
  // Three quarters of the rise puts the tab at 185. A rise restarted by the second finger would be
  // only a quarter done, at -105.
  EXPECT_NEAR(tab()->getPositionY(), -250.f + 580.f * 1.5f / 2.f, 0.5f) << "the first rise goes on";
  EXPECT_EQ(effects().size(), 1u) << "one sound, for the first finger";
  h().stepSeconds(0.52);
  EXPECT_NE(page(), nullptr) << "open 2 s after the first finger";
}

// The hold is not bound to the finger that began it. The second finger taps far outside the corner
// and the first never lifts, yet the tab is released and the page does not open.
TEST_F(ParentsTest, ASecondFingerThatTouchesAndLiftsReleasesTheTab) {
  open();
  h().touchBegin(1, kCorner);
  h().step(20);
  h().tap({100.f, 600.f}, 2);
  h().stepSeconds(2.2);
  EXPECT_EQ(tab()->isHeld, 0);
  EXPECT_EQ(page(), nullptr);
}

TEST_F(ParentsTest, WhileThePageIsOpenTheCornerAndTheHomeButtonsDoNothingButTheBackKeyAsks) {
  ASSERT_NE(openPage(), nullptr);
  h().clearAudio();
  h().touchBegin(4, kCorner);
  // Also gives the tab time to finish its 0.15 s drop from openPage(), so the rest position
  // checked below is not affected by that earlier hold.
  h().stepSeconds(0.5);
  EXPECT_EQ(tab()->isHeld, 0);
  EXPECT_EQ(tab()->getPosition(), kRest);
  h().touchEnd(4, kCorner);
  h().step();
  // The draw button lies under the page's scroll: the tap reaches it and it does nothing.
  h().tap({162.f, 349.f});
  h().stepSeconds(0.3);
  EXPECT_TRUE(effects().empty());
  EXPECT_NE(index_page::sharedindex_page(), nullptr);
  h().sendKeyReleased(6);
  h().step();
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
}

// Only languages 1 and 7 have pictures of their own; the others tried here fall back to suffix 0.
// Language 7, for example, loads "img/parents/fire_parents3_1_7.png", where the "3_1" belongs to
// the picture's name.
TEST_F(ParentsTest, TheSixPicturesTakeTheLanguageSuffix) {
  struct Row {
    int language;  // -1: never stored
    int suffix;
  };
  // Never stored first: the fresh settings have no "language".
  const Row rows[] = {{-1, 0}, {1, 1}, {7, 7}, {0, 0}, {2, 0},
                      {3, 0},  {4, 0}, {5, 0}, {6, 0}, {8, 0}};
  const char* const pictures[] = {"fire_parents1_",   "fire_parents2_", "fire_parents3_",
                                  "fire_parents3_1_", "fire_parents4_", "fire_parents5_"};
  const float ys[] = {3512.f, 3054.f, 2176.f, 1596.f, 1278.f, 460.f};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    if (row.language >= 0) {
      engine::UserDefault::getInstance()->setIntegerForKey("language", row.language);
    }
    EXPECT_EQ(parents::languageSuffix(row.language < 0 ? 0 : row.language), row.suffix);
    parents* layer = openPage();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 6; ++i) {
      const std::string file =
          std::string("img/parents/") + pictures[i] + std::to_string(row.suffix) + ".png";
      engine::Node* picture = h().findByPicture(file);
      ASSERT_NE(picture, nullptr) << file;
      EXPECT_EQ(picture->getParent(), layer->infoContainer);
      // Positions are in the content's own coordinates, so they hold wherever the page is
      // scrolled. The heights fall from 3512 to 460, first picture at the top.
      EXPECT_EQ(picture->getPosition(), Vec2(W / 2, ys[i]));
    }
  }
}

TEST_F(ParentsTest, ThePageHasItsPicturesCloseButtonAndLinksInPlace) {
  parents* layer = openPage();
  ASSERT_NE(layer, nullptr);
  layouttest::expectPicturesPlaced(h(), layer,
                                   {{"img/logo/logo.png", {W / 2, H / 2}, 0},
                                    {"img/parents/fire_parents_gb.png", {W / 2, H / 2}, 0}});
  engine::Node* logo = h().findByPicture("img/logo/logo.png");
  engine::Node* background = h().findByPicture("img/parents/fire_parents_gb.png");
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(background, nullptr);
  // Both pictures are at z 0, so the order in which they were added decides which one covers the
  // other.
  EXPECT_GT(background->getOrderOfArrival(), logo->getOrderOfArrival()) << "drawn over the logo";
  // The picture sits in a button and the button in a menu; the menu carries the position and the z
  // order.
  engine::Node* close = h().findByPicture("img/btn/btn_close.png")->getParent()->getParent();
  EXPECT_EQ(close->getParent(), layer);
  EXPECT_EQ(close->getPosition(), Vec2(70.f, H - 55.f));
  EXPECT_EQ(close->getLocalZOrder(), 12);

  // The links: each alone in a plain menu on the scrolled content.
  using Link = layouttest::PicturePlacement;
  for (const Link& p : {Link{"img/parents/banner02.png", {W / 2 - 150, 830}, 12},
                        Link{"img/parents/banner01.png", {W / 2 + 150, 830}, 12},
                        Link{"img/parents/parents_bt_facebook.png", {W / 2 - 100, 90}, 12},
                        Link{"img/parents/parents_bt_home.png", {W / 2 + 100, 90}, 12}}) {
    SCOPED_TRACE(p.file);
    engine::Node* menu = h().findByPicture(p.file)->getParent()->getParent();
    EXPECT_EQ(menu->getParent(), layer->infoContainer);
    EXPECT_EQ(menu->getPosition(), p.at);
    EXPECT_EQ(menu->getLocalZOrder(), p.z);
    // A ScrollMenu derives from the menu type, so the cast is what tells the two apart.
    EXPECT_EQ(dynamic_cast<ScrollMenu*>(menu), nullptr);
  }
  for (engine::Node* child : layer->infoContainer->getChildren()) {
    // Picks out the information pictures, since the links on the same node are menus. At z 1 the
    // pictures stay under the links at 12.
    if (dynamic_cast<engine::Sprite*>(child)) {
      EXPECT_EQ(child->getLocalZOrder(), 1);
    }
  }
}

TEST_F(ParentsTest, TheScrollOpensAtTheTopAndReachesTheBottomLinks) {
  parents* layer = openPage();
  ASSERT_NE(layer, nullptr);
  engine::ScrollView* view = layer->infoScrollView;
  EXPECT_EQ(view->getViewSize(), engine::Size(W, 645.f));
  EXPECT_EQ(view->getContentSize(), engine::Size(W, 3872.f));
  EXPECT_EQ(view->getContentOffset(), Vec2(0.f, -3232.f));
  EXPECT_EQ(view->getPosition(), Vec2::ZERO);
  EXPECT_EQ(view->getParent(), layer);
  EXPECT_EQ(view->getLocalZOrder(), 1);
  EXPECT_EQ(view->getDirection(), engine::ScrollView::Direction::VERTICAL);
  EXPECT_TRUE(view->isBounceable());
  EXPECT_TRUE(view->isClippingToBounds()) << "only the bottom 645 points show the information";
  // Picture 1 (centre y 3512) shows at 3512 - 3232 = 280 points up the screen.
  EXPECT_EQ(view->getContainer()->convertToWorldSpace(Vec2(W / 2, 3512.f)), Vec2(W / 2, 280.f));
  // Dragged far down, the view springs back to the content's bottom: the links at y 90 show.
  for (int i = 0; i < 8; ++i) h().drag({W / 2, 100.f}, {W / 2, 600.f}, 10, 6);
  h().stepSeconds(0.5);
  EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
}

TEST_F(ParentsTest, EachLinkSendsItsEventOnceThenCallsTheActivityWhileTheHomeScreenIsBusy) {
  struct Row {
    const char* name;
    void (parents::*handler)(engine::Ref*);
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {"review", &parents::callbackReview, {"trackEvent(201)", "openreview()"}},
      {"apps", &parents::callbackapp, {"trackEvent(202)", "openrecompanyapp()"}},
      {"social", &parents::callbackface, {"trackEvent(203)", "openfacebook()"}},
      {"home page", &parents::callbackhome, {"trackEvent(200)", "openhome()"}},
  };
  parents* layer = openPage();
  ASSERT_NE(layer, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    javaCalls();
    h().clearAudio();
    (layer->*row.handler)(nullptr);
    EXPECT_EQ(javaCalls(), row.calls);
    EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
    // With the page still in place, clearing this flag alone silences the links: no event, no
    // activity call, no sound.
    index_page::sharedindex_page()->isBusy = false;
    h().clearAudio();
    (layer->*row.handler)(nullptr);
    EXPECT_TRUE(javaCalls().empty()) << "not while the home screen is idle";
    EXPECT_TRUE(effects().empty());
    // Set back for the next row, whose first call would otherwise do nothing.
    index_page::sharedindex_page()->isBusy = true;
  }
  // A real tap on the review banner.
  javaCalls();
  engine::Node* review = layer->reviewItem;
  // The item's position is relative to its menu, which moves with the scrolled content, so it is
  // converted to a screen point before the tap.
  h().tap(review->getParent()->convertToWorldSpace(review->getPosition()));
  EXPECT_THAT(javaCalls(), ElementsAre("trackEvent(201)", "openreview()"));
}

TEST_F(ParentsTest, InTheChinaMarketOnlyTheSocialAndHomeLinksShow) {
  // Stored before the page opens, so the page is built with the setting in place.
  engine::UserDefault::getInstance()->setBoolForKey("ChinaMarket", true);
  parents* layer = openPage();
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->reviewItem->isVisible());
  EXPECT_FALSE(layer->appsItem->isVisible());
  EXPECT_TRUE(h().findByPicture("img/parents/parents_bt_facebook.png")->getParent()->isVisible());
  EXPECT_TRUE(h().findByPicture("img/parents/parents_bt_home.png")->getParent()->isVisible());
  javaCalls();
  engine::Node* review = layer->reviewItem;
  // The same tap sends the review event in the ordinary market, so the empty list shows that a
  // hidden item takes no touches.
  h().tap(review->getParent()->convertToWorldSpace(review->getPosition()));
  EXPECT_TRUE(javaCalls().empty());
}

TEST_F(ParentsTest, TheCloseButtonEndsTheBusySpellAndRemovesThePage) {
  ASSERT_NE(openPage(), nullptr);
  index_page* home = index_page::sharedindex_page();
  h().clearAudio();
  h().clearLog();
  h().tap({70.f, H - 55.f});
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  // The flag and the home screen's pointer are checked before the next step: both are already
  // reset when the tap has been handled. The page itself is looked for one frame later, and its
  // destructor's log line shows that it was really destroyed.
  EXPECT_FALSE(home->isBusy);
  EXPECT_EQ(home->parentsLayer, nullptr);
  h().step();
  EXPECT_EQ(page(), nullptr);
  EXPECT_TRUE(h().logContains("parents::~parents()"));
  // The home screen's buttons work again.
  h().clearAudio();
  h().tap({162.f, 349.f});
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
}

}  // namespace
}  // namespace screenstest
