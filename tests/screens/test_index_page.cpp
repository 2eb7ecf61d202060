// The home screen: its eleven nodes, the planet's pulse and skeleton, the first-visit rules and
// the promotion rotation on later visits (shared with the page list), every button with its
// guard and sound, the exit question on the back key, and the live-instance accessor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ScreenTestSupport.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "core/popup_alert.h"
#include "core/popup_message.h"
#include "engine/addons/SkeletonAnimation.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "frame/page_list.h"
#include "gallery/award_cloud.h"
#include "gallery/world_cloud.h"
#include "screens/index_page.h"
#include "screens/myPlanet.h"
#include "screens/parents.h"
#include "screens/parents_btn.h"
#include "screens/shop_icn.h"
#include "screens/tavik_banner.h"

namespace screenstest {
namespace {

using engine::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using engine::testing::Harness;

// Tests open the home screen through open() for a first visit or openLater() for a later one, then
// drive it with taps, keys or direct handler calls while stepping frames. What happened is read
// back from the node tree, the audio calls, the log and the Java activity's calls. The Management
// singleton, the clock and the stored language shape what the page sets up, so a test sets them
// before opening. Page pointers are borrowed: they are good until the scene is replaced, unless
// the test retains them.
class IndexPageTest : public ScreenTest {
 protected:
  // Passes the options on so that a derived fixture can change the harness, as IndexPageWide does
  // with the frame size.
  explicit IndexPageTest(engine::testing::HarnessOptions options = {}) : ScreenTest(options) {}
  // run() steps one frame, so the page has entered the stage and its actions are one frame old on
  // return. The pointer comes from the live-instance accessor and carries no reference of its own.
  index_page* open() {
    run(index_page::createScene());
    return index_page::sharedindex_page();
  }
  // A visit after the first of the run, as the road through the other screens makes it.
  index_page* openLater() {
    // Cleared before the page is created, because a page that finds the flag set takes the
    // first-visit path and clears it itself.
    Management::sharedManagement()->isFirst = false;
    return open();
  }
  // Matches a label's whole text, line breaks included; a part of a sentence does not count.
  bool has(const std::string& text) {
    for (engine::Label* label : h().findAll<engine::Label>()) {
      if (label->getString() == text) return true;
    }
    return false;
  }
  // The page decides by the date whether promotion may show, so this has to run before the page is
  // opened.
  static void today(int year, int month, int day) {
    engine::Clock::getInstance()->setFixedTime(Harness::unixTime(year, month, day));
  }
};

class IndexPageWide : public IndexPageTest {
 protected:
  // Static because the constructor calls it for the base's argument, before the fixture object
  // exists.
  static engine::testing::HarnessOptions wide() {
    engine::testing::HarnessOptions o;
    o.frameSize = {1366.f, 768.f};
    return o;
  }
  IndexPageWide() : IndexPageTest(wide()) {}
};

// The wide frame tells places worked out from the visible size from places fixed for 1024 x 768:
// the award button, at W - 60, belongs at 1306 here and at 964 on the narrower screen.
TEST_F(IndexPageWide, ElevenNodesAtTheirPlacesByTheVisibleSize) {
  index_page* home = open();
  ASSERT_NE(home, nullptr);
  const float W = 1366.f, H = 768.f;
  struct Row {
    const char* picture;
    bool button;  // placed by its own menu
    Vec2 at;
    int z;
  };
  const Row rows[] = {
      {"img/index/intro_bg.png", false, {W / 2, H / 2}, 10},
      {"img/list_page/bg.png", false, {W / 2, H / 2}, 0},
      {"img/myplanet/space.png", false, {W / 2, H / 2 - 50}, 1},
      {"img/myplanet/planet/11.png", false, {W / 2, H / 2 - 60}, 5},
      {"img/index/btn_draw.png", true, {W / 2 - 350, H / 2 - 35}, 11},
      {"img/index/btn_share.png", true, {W / 2 + 350, H / 2 - 35}, 11},
      {"img/index/btn_edit.png", false, {W / 2 + 215, H / 2 - 190}, 11},
      {"img/award/mainprize.png", true, {W - 60, H - 80}, 11},
      {"img/btn/btn_forparents.png", false, {W - 200, -250}, 20},
      {"img/index/miniprofile/o.png", true, {W / 2, H / 2 - 50}, 11},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    engine::Node* node = h().findByPicture(row.picture);
    ASSERT_NE(node, nullptr);
    // A button's picture hangs under its menu item, and the item under its menu. The menu is what
    // carries the place and the z order, so the check climbs two levels.
    if (row.button) node = node->getParent()->getParent();
    EXPECT_EQ(node->getParent(), home);
    EXPECT_EQ(node->getPosition(), row.at);
    EXPECT_EQ(node->getLocalZOrder(), row.z);
  }
  // The lookup by picture proves only that some node shows it; the cast proves that the node is
  // the corner tab's own class.
  EXPECT_NE(dynamic_cast<parents_btn*>(h().findByPicture("img/btn/btn_forparents.png")), nullptr);
  // The button over the planet is fully transparent yet still takes touches: the tap at (512, 334)
  // in the button test is its centre on the narrower screen, 768 / 2 - 50 = 334.
  EXPECT_EQ(h().findByPicture("img/index/miniprofile/o.png")->getParent()->getOpacity(), 0);
  EXPECT_EQ(home->drawMenu, h().findByPicture("img/index/btn_draw.png")->getParent()->getParent());
  EXPECT_EQ(home->shareMenu,
            h().findByPicture("img/index/btn_share.png")->getParent()->getParent());

  engine::Sprite* planet = home->planetSprite;
  EXPECT_FLOAT_EQ(planet->getRotation(), 180.f);
  // The pulse climbs 0.005 in 2 s, about 0.00004 in the frame that open() stepped, which the
  // tolerance of 0.0001 absorbs.
  EXPECT_NEAR(planet->getScale(), 0.21f, 1e-4) << "one frame into the pulse";
  auto* skeleton = h().findFirst<engine::SkeletonAnimation>();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->getParent(), planet);
  const engine::Size size = planet->getContentSize();
  // A child's position counts from its parent's lower left corner, so the offsets are taken from
  // the middle of the planet's content size and not from the screen.
  EXPECT_EQ(skeleton->getPosition(), Vec2(size.width / 2 - 835, size.height / 2 - 820));
  EXPECT_EQ(skeleton->getLocalZOrder(), 1);
  EXPECT_FLOAT_EQ(skeleton->getScale(), 1.f);
  EXPECT_EQ(skeleton->getCurrentAnimation(0), "animation");
  // The pulse: 0.215 after 2 s, 0.21 again after 4 s, and round again.
  h().stepSeconds(2.0);
  EXPECT_NEAR(planet->getScale(), 0.215f, 1e-4);
  h().stepSeconds(2.0);
  EXPECT_NEAR(planet->getScale(), 0.21f, 1e-4);
  h().stepSeconds(1.0);
  // One second into the second round is halfway up: 0.21 + 0.0025. A pulse that ran just once
  // would still stand at 0.21.
  EXPECT_NEAR(planet->getScale(), 0.2125f, 1e-4);
  EXPECT_GT(skeleton->getTrackTime(0), 0.f);
  // Five seconds in, the animation still plays: it loops.
  EXPECT_FALSE(skeleton->isTrackComplete(0));
  EXPECT_LT(skeleton->getTrackTime(0), skeleton->getAnimationDuration("animation"));
  // Loaded at scale 1: the size its files give.
  auto* asLoaded = engine::SkeletonAnimation::createWithJsonFile(
      "img/myplanet/planet merge.json", "img/myplanet/planet merge.atlas", 1.0f);
  // getScale() reads 1 whatever scale the file was loaded with, so a second skeleton loaded at 1.0
  // gives the size to compare with.
  ASSERT_NE(asLoaded, nullptr);
  EXPECT_EQ(skeleton->getSkeletonSize(), asLoaded->getSkeletonSize());
}

TEST_F(IndexPageTest, TheTitleMusicGoesOnAndIsStartedOnlyWhenNoneIsPlaying) {
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  open();
  EXPECT_EQ(audio->getBackgroundMusicFile(), "snd/bgm/vumbo_intro.mp3");
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.4f);
  EXPECT_THAT(h().audioCalls(), ::testing::Contains(engine::AudioEngine::Call{
                                    "playBackgroundMusic", {"snd/bgm/vumbo_intro.mp3", "true"}}))
      << "in a loop";
  // With another track at another volume playing, a visit must leave both alone. Had the page
  // restarted its music or only reset the volume, one of the two checks below would fail.
  audio->playBackgroundMusic("snd/bgm/vumbo_space.mp3", true);
  audio->setBackgroundMusicVolume(0.7f);
  openLater();
  EXPECT_EQ(audio->getBackgroundMusicFile(), "snd/bgm/vumbo_space.mp3");
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.7f);
}

TEST_F(IndexPageTest,
       TheFirstVisitStartsAnalyticsWarnsWhenOfflineAndShowsThePanelOutsideTheAdFreeDays) {
  struct Row {
    int year, month, day;
    bool online;
    bool panel;
  };
  // 21 and 22 December stand on either side of the end of the ad-free days. Online and offline are
  // each paired with both panel outcomes, which shows that the panel depends on the date and not
  // on the connection.
  const Row rows[] = {{2016, 12, 10, false, false},
                      {2016, 12, 22, false, true},
                      {2016, 12, 21, true, false},
                      {2016, 3, 15, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.month) + "/" + std::to_string(row.day) + " online " +
                 std::to_string(row.online));
    // The row before has used up the first visit, so the state is reset before this row's
    // connection and date are set.
    Management::sharedManagement()->resetForTest();
    Management::sharedManagement()->isOnline = row.online;
    today(row.year, row.month, row.day);
    // Asking for the calls also discards them, so the list read after opening holds just what this
    // visit caused.
    javaCalls();
    h().clearLog();
    index_page* home = open();
    EXPECT_TRUE(h().logContains("Management::sharedManagement()->isFirst"));
    EXPECT_FALSE(Management::sharedManagement()->isFirst);
    EXPECT_EQ(Management::sharedManagement()->adVisitCount, 0) << "the first visit never counts";
    std::vector<std::string> expected{"trackView()"};
    if (row.panel) expected.push_back("addPanelToView()");
    // Comparing the whole list also fixes the order, tracking before the panel, and rules out
    // further calls.
    EXPECT_EQ(javaCalls(), expected);
    EXPECT_TRUE(h().findAll<tavik_banner>().empty());
    EXPECT_TRUE(h().findAll<shop_icn>().empty());

    // Offline: the offline button, and the notice 2.5 s after the set-up.
    engine::Node* wifi = h().findByPicture("img/btn/btn_wife_uncnt.png");
    EXPECT_EQ(wifi != nullptr, !row.online);
    if (wifi) {
      EXPECT_EQ(wifi->getParent()->getParent()->getPosition(), Vec2(70.f, 768.f - 45.f));
      EXPECT_EQ(wifi->getParent()->getParent()->getLocalZOrder(), 12);
    }
    // 2.4 s is just short of the notice's 2.5 s, and the next 0.15 s brings the total to 2.55 s,
    // just past it.
    h().stepSeconds(2.4);
    EXPECT_EQ(h().findFirst<popup_alert>(), nullptr);
    h().stepSeconds(0.15);
    EXPECT_EQ(h().findFirst<popup_alert>() != nullptr, !row.online);
    if (!row.online) {
      EXPECT_TRUE(has("Internet must be connected to save and look at your drawings. ;("));
    }
    EXPECT_EQ(index_page::sharedindex_page(), home);
    leaveScene();
    EXPECT_EQ(index_page::sharedindex_page(), nullptr);
    // The hide call goes out even in the rows where no panel was shown. Since the last read was
    // right after opening, this list also covers the whole stay.
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"hidePanelToView()"});
  }
}

TEST_F(IndexPageTest, LeavingBeforeTwoAndAHalfSecondsLeavesTheOfflineNoticeUnshown) {
  open();
  h().stepSeconds(2.0);
  leaveScene();
  h().clearLog();
  // Brings the total to 3 s, past the moment the notice was due. A timer that outlived the page
  // would show up in the log or in the tree.
  h().stepSeconds(1.0);
  EXPECT_FALSE(h().logContains("popup_alert::show()"));
  EXPECT_EQ(h().findFirst<popup_alert>(), nullptr);
}

TEST_F(IndexPageTest, ANoticeStillUpWhenTheHomeScreenLeavesGoesWithIt) {
  // Offline, the notice comes 2.5 s in; a draw tap 2.45 s in leaves 0.1 s later, under it.
  open();
  h().stepSeconds(2.45);
  h().tap({162.f, 349.f});
  // Together with the tap's own frames this passes 2.5 s, while less than the draw button's 0.1 s
  // has gone by since the tap, so the notice comes up before the page leaves.
  h().stepSeconds(0.03);
  popup_alert* notice = h().findFirst<popup_alert>();
  ASSERT_NE(notice, nullptr);
  // Ours, both: the home screen outlives its stage here, so only its leaving can close the
  // notice (its destruction would come after the scene that holds the notice is gone).
  notice->retain();
  index_page* home = index_page::sharedindex_page();
  home->retain();
  h().stepSeconds(0.1);
  EXPECT_FALSE(home->isRunning());
  EXPECT_EQ(index_page::sharedindex_page(), nullptr);
  EXPECT_EQ(notice->getParent(), nullptr);
  // The one reference left is the test's own: the scene and the popup's other holders have let go.
  // The releases below balance the two retains.
  EXPECT_EQ(notice->getReferenceCount(), 1u) << "closed as its screen left";
  home->release();
  notice->release();
}

TEST_F(IndexPageTest, AnExitQuestionStillUpWhenTheHomeScreenLeavesGoesWithIt) {
  // The question names the home screen as its listener: it must not outlive the screen's stage.
  index_page* home = openLater();
  h().sendKeyReleased(6);
  h().step();
  popup_message* question = h().findFirst<popup_message>();
  ASSERT_NE(question, nullptr);
  question->retain();
  home->retain();
  // The planet's handler moves on without the draw button's 0.1 s wait, so a single step is enough
  // to take the page off the stage.
  home->callBackMyCloud(nullptr);
  h().step();
  EXPECT_FALSE(home->isRunning());
  EXPECT_EQ(question->getParent(), nullptr);
  EXPECT_EQ(question->getReferenceCount(), 1u) << "closed as its screen left";
  home->release();
  question->release();
}

TEST_F(IndexPageTest, LaterVisitsTakeTurnsWithThePageListOnOneCounter) {
  // Visits after the first, in this order, from a count of 0: banner, shop icon, ad panel, and
  // round again; the page list's openings take their turns on the same counter.
  struct Row {
    bool pageList;
    const char* shown;
  };
  const Row rows[] = {{false, "banner"}, {true, "shop"},  {false, "panel"},
                      {true, "banner"},  {false, "shop"}, {true, "panel"}};
  Management::sharedManagement()->isFirst = false;
  int count = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(count);
    javaCalls();
    run(row.pageList ? page_list::createScene() : index_page::createScene());
    // The local count rises with each opening of either screen, so counts 1 and 4 show the banner,
    // 2 and 5 the shop icon, 3 and 6 the panel.
    EXPECT_EQ(Management::sharedManagement()->adVisitCount, ++count);
    engine::Node* screen = row.pageList ? static_cast<engine::Node*>(h().findFirst<page_list>())
                                        : h().findFirst<index_page>();
    const std::string shown = row.shown;
    auto banners = h().findAll<tavik_banner>();
    auto shops = h().findAll<shop_icn>();
    EXPECT_EQ(banners.size(), shown == "banner" ? 1u : 0u);
    EXPECT_EQ(shops.size(), shown == "shop" ? 1u : 0u);
    for (engine::Node* layer : {static_cast<engine::Node*>(banners.empty() ? nullptr : banners[0]),
                                static_cast<engine::Node*>(shops.empty() ? nullptr : shops[0])}) {
      if (!layer) continue;
      EXPECT_EQ(layer->getParent(), screen);
      EXPECT_EQ(layer->getLocalZOrder(), 990);
      EXPECT_EQ(layer->getPosition(), Vec2::ZERO);
    }
    std::vector<std::string> calls = javaCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "addPanelToView()"), shown == "panel");
  }
  // Inside the ad-free days nothing shows and nothing is counted.
  today(2016, 12, 5);
  // The count must stay at 6: a visit in the ad-free days does not use up a turn in the rotation.
  openLater();
  EXPECT_EQ(Management::sharedManagement()->adVisitCount, count);
  EXPECT_TRUE(h().findAll<tavik_banner>().empty());
  EXPECT_TRUE(h().findAll<shop_icn>().empty());
  EXPECT_THAT(javaCalls(), ::testing::Not(::testing::Contains("addPanelToView()")));
}

TEST_F(IndexPageTest, TheButtonsWithTheirGuardsAndSounds) {
  const std::string voice = "snd/voice/vumbo_";
  struct Row {
    const char* name;
    Vec2 at;  // on the 1024 x 768 screen
    bool busy;
    std::vector<std::string> sounds;  // by prefix
    const char* screen;               // where the tap leads, after the bridge
    const char* log;
  };
  const Row rows[] = {
      {"draw", {162.f, 349.f}, false, {kPop}, "page_list", nullptr},
      {"planet", {512.f, 334.f}, false, {kPop}, "myPlanet", nullptr},
      {"share", {862.f, 349.f}, false, {kPop, voice}, "world_cloud", nullptr},
      {"award", {964.f, 688.f}, false, {kPop, voice}, "award_cloud", nullptr},
      {"offline", {70.f, 723.f}, false, {kPop}, nullptr, "popup_alert::show()"},
      {"draw, busy", {162.f, 349.f}, true, {}, nullptr, nullptr},
      {"planet, busy", {512.f, 334.f}, true, {}, nullptr, nullptr},
      {"share, busy", {862.f, 349.f}, true, {}, nullptr, nullptr},
      {"award, busy", {964.f, 688.f}, true, {}, nullptr, nullptr},
      {"offline, busy", {70.f, 723.f}, true, {kPop}, nullptr, "popup_alert::show()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    index_page* home = openLater();
    // Set after opening, to act as if another button had already been taken. The offline button
    // ignores the flag; the other four stay silent and lead nowhere.
    home->isBusy = row.busy;
    h().clearAudio();
    h().clearLog();
    h().tap(row.at);
    std::vector<std::string> sounds = effects();
    // Stops the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(sounds.size(), row.sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
      // The voice differs from tap to tap, so only the start of its file name is compared. A kPop
      // entry in the table stands for the full name in ScreenParts::kPopSound.
      EXPECT_EQ(sounds[i].rfind(row.sounds[i] == kPop ? ScreenParts::kPopSound : row.sounds[i], 0),
                0u);
    }
    if (row.log) {
      EXPECT_TRUE(h().logContains(row.log));
    }
    // Outlasts the draw button's 0.1 s wait; the bridge's fade is stepped separately after it.
    h().stepSeconds(0.2);
    stepThroughBridge();
    const std::string screen = row.screen ? row.screen : "";
    EXPECT_EQ(h().findFirst<page_list>() != nullptr, screen == "page_list");
    EXPECT_EQ(h().findFirst<myPlanet>() != nullptr, screen == "myPlanet");
    EXPECT_EQ(world_cloud::sharedworld_cloud() != nullptr, screen == "world_cloud");
    EXPECT_EQ(award_cloud::sharedaward_cloud() != nullptr, screen == "award_cloud");
    EXPECT_EQ(index_page::sharedindex_page() != nullptr, screen.empty());
    // A notice left up would still be on the screen when the next row opens its page.
    for (auto* popup : h().findAll<popup_alert>()) popup->dismiss();
  }
}

TEST_F(IndexPageTest, AfterADrawTapOnlyTheDrawButtonIsOffUntilThePageListComes) {
  index_page* home = openLater();
  h().tap({162.f, 349.f});
  EXPECT_FALSE(home->drawMenu->isEnabled());
  h().clearAudio();
  h().tap({162.f, 349.f});
  EXPECT_TRUE(effects().empty()) << "the draw button does not fire again";
  // Within the 0.1 s another button still acts, and its move comes first.
  EXPECT_EQ(index_page::sharedindex_page(), home);
  // It acts because a draw tap turns off its own menu but does not set isBusy. The delayed move to
  // the page list must then be dropped, which the last check confirms well after 0.1 s.
  home->callBackMyCloud(nullptr);
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  h().stepSeconds(0.3);
  stepThroughBridge();
  EXPECT_NE(h().findFirst<myPlanet>(), nullptr);
  EXPECT_EQ(h().findFirst<page_list>(), nullptr);
}

TEST_F(IndexPageTest, TheDrawTapMovesOnATenthOfASecondLater) {
  index_page* home = openLater();
  h().tap({162.f, 349.f});  // its handler runs in the tap's last frame
  // Two steps of 0.06 s bracket the wait: 0.06 s is before the 0.1 s mark and 0.12 s after it.
  h().stepSeconds(0.06);
  EXPECT_EQ(index_page::sharedindex_page(), home) << "still home just before 0.1 s";
  h().stepSeconds(0.06);
  EXPECT_EQ(index_page::sharedindex_page(), nullptr) << "gone just after 0.1 s";
  stepThroughBridge();
  EXPECT_NE(h().findFirst<page_list>(), nullptr);
}

TEST_F(IndexPageTest, AfterAShareOrAwardTapNoOtherButtonActsInTheSameFrame) {
  // The guarded handlers one after another, as two fingers lifting in one frame call them.
  using Handler = std::function<void(index_page*)>;
  struct Button {
    const char* name;
    Handler tap;
  };
  const Button share{"share", [](index_page* p) { p->callBackCloud(nullptr); }};
  const Button award{"award", [](index_page* p) { p->callBackAwardList(nullptr); }};
  const Button others[] = {
      share,
      award,
      {"draw", [](index_page* p) { p->callBackDraw(nullptr); }},
      {"planet", [](index_page* p) { p->callBackMyCloud(nullptr); }},
      {"corner tab", [](index_page* p) { p->callBackParents(); }},
  };
  // Share and award also stand in the second list, so a button is tried against itself as well,
  // ten pairs in all.
  for (const Button& first : {share, award}) {
    for (const Button& second : others) {
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      index_page* home = openLater();
      h().clearAudio();
      // No frame is stepped between the two calls, so only the flag set by the first handler can
      // stop the second.
      first.tap(home);
      second.tap(home);
      EXPECT_TRUE(home->isBusy);
      ASSERT_EQ(effects().size(), 2u) << "one button sound and one voice";
      EXPECT_EQ(effects()[0], ScreenParts::kPopSound);
      EXPECT_EQ(effects()[1].rfind("snd/voice/vumbo_", 0), 0u);
      // The corner tab would have made its layer at once, so null shows that it was refused.
      EXPECT_EQ(home->parentsLayer, nullptr);
      h().stepSeconds(0.2);
      stepThroughBridge();
      const bool shared = std::string(first.name) == "share";
      EXPECT_EQ(world_cloud::sharedworld_cloud() != nullptr, shared);
      EXPECT_EQ(award_cloud::sharedaward_cloud() != nullptr, !shared);
      EXPECT_EQ(h().findFirst<page_list>(), nullptr);
      EXPECT_EQ(h().findFirst<myPlanet>(), nullptr);
    }
  }
  // Through the touch dispatch: share and award lifted in one frame, share's finger first.
  openLater();
  h().clearAudio();
  // Each finger has its own id, so both buttons are pressed at the same time and their releases
  // reach the menus in one frame.
  h().touchesBegin({{0, {862.f, 349.f}}, {1, {964.f, 688.f}}});
  h().step();
  h().touchesEnd({{0, {862.f, 349.f}}, {1, {964.f, 688.f}}});
  h().step();
  EXPECT_EQ(effects().size(), 2u);
  stepThroughBridge();
  EXPECT_NE(world_cloud::sharedworld_cloud(), nullptr);
  EXPECT_EQ(award_cloud::sharedaward_cloud(), nullptr);
}

TEST_F(IndexPageTest, ShareAndAwardSpeakEachOfTheSixMascotVoices) {
  struct Row {
    const char* name;
    void (index_page::*handler)(engine::Ref*);
  };
  for (const Row& row :
       {Row{"share", &index_page::callBackCloud}, Row{"award", &index_page::callBackAwardList}}) {
    SCOPED_TRACE(row.name);
    index_page* home = openLater();
    std::set<std::string> voices;
    // If the six voices are equally likely, 80 draws miss one of them about three times in a
    // million runs.
    for (int tap = 0; tap < 80; ++tap) {
      // The handler sets the flag, and without this the second round would be silent. No frame is
      // stepped inside the loop, so the page stays on the stage and the pointer holds.
      home->isBusy = false;
      h().clearAudio();
      (home->*row.handler)(nullptr);
      ASSERT_EQ(effects().size(), 2u);
      voices.insert(effects()[1]);
    }
    std::set<std::string> all;
    for (int n = 1; n <= 6; ++n) all.insert("snd/voice/vumbo_" + std::to_string(n) + ".mp3");
    // Comparing sets fails on a missing voice as well as on one outside the six.
    EXPECT_EQ(voices, all);
    stepThroughBridge();
  }
}

TEST_F(IndexPageTest, TheCornerForParentsSlidesDownFromAboveIn0Point15Seconds) {
  index_page* home = openLater();
  h().clearAudio();
  home->callBackParents();
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  EXPECT_TRUE(home->isBusy);
  parents* layer = home->parentsLayer;
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getParent(), home);
  EXPECT_EQ(layer->getLocalZOrder(), 100);
  // 0.15 s is nine frames; the slide is even.
  struct Row {
    int frames;
    float y;
  };
  const float H = 768.f;
  int stepped = 0;
  // Rows hold frames counted from the tap, so each step covers only the difference. At frame 3 six
  // ninths of the way remain, 768 * 6 / 9 = 512; frame 12 shows that the layer stays down.
  for (const Row& row : {Row{0, H}, Row{3, H * 6 / 9}, Row{8, H / 9}, Row{9, 0.f}, Row{12, 0.f}}) {
    h().step(row.frames - stepped);
    stepped = row.frames;
    EXPECT_NEAR(layer->getPositionY(), row.y, 0.5f) << row.frames;
    EXPECT_EQ(layer->getPositionX(), 0.f);
  }
}

TEST_F(IndexPageTest, TheBackKeyAsksInTheStoredLanguageOnceForEachRelease) {
  struct Row {
    int language;
    const char* question;
    const char* notice;  // the offline notice in the same language
  };
  const char* exit = "Are you sure want to exit?";
  const char* offline = "Internet must be connected to save and look at your drawings. ;(";
  // Languages 1 to 4 have their own texts; 0 and 5 to 7 fall back to English.
  const Row rows[] = {
      {1, "정말 종료 하시겠습니까?",
       "인터넷에 연결되지 않으면\n이미지 저장, 조회가 불가능 합니다. ㅠㅠ"},
      {2, "确定要结束程序吗?", "网络未链接的情况下不可以储存和查看图片."},
      {3, "確定要結束程序嗎?", "網絡未鏈接的情況下不可以儲存和查看圖片."},
      {4, "Willst du das Spiel verlassen?",
       "Das Internet muss zum Speichern\nund Ansehen von Zeichnungen verbunden sein."},
      {0, exit, offline},
      {5, exit, offline},
      {6, exit, offline},
      {7, exit, offline}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    // Stored before the page opens, so that each row's page is built under its own language.
    engine::UserDefault::getInstance()->setIntegerForKey("language", row.language);
    openLater();
    h().clearAudio();
    h().sendKeyReleased(7);  // not the back key
    h().step();
    EXPECT_EQ(h().findFirst<popup_message>(), nullptr);
    h().sendKeyReleased(6);
    h().step();
    EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
    popup_message* question = h().findFirst<popup_message>();
    ASSERT_NE(question, nullptr);
    // The index marks which question was asked and comes back as the second argument of the
    // listener's calls.
    EXPECT_EQ(question->getIndex(), 2);
    EXPECT_TRUE(has(row.question));
    h().clearAudio();
    // Cancel has to close the question itself and must not ask the director to end.
    index_page::sharedindex_page()->popup_message_onClickCancel(question, 2);
    EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
    EXPECT_EQ(h().findFirst<popup_message>(), nullptr);
    EXPECT_FALSE(h().director()->isEndRequested());
    // Offline, the offline button's notice.
    h().tap({70.f, 723.f});
    ASSERT_NE(h().findFirst<popup_alert>(), nullptr);
    EXPECT_TRUE(has(row.notice));
    h().findFirst<popup_alert>()->dismiss();
  }
}

TEST_F(IndexPageTest, TwoReleasesStackTwoQuestionsAndYesOnEitherEndsTheApp) {
  index_page* home = openLater();
  home->isBusy = true;  // the back key is not guarded
  h().sendKeyReleased(6);
  h().step();
  h().sendKeyReleased(6);
  h().step();
  auto questions = h().findAll<popup_message>();
  ASSERT_EQ(questions.size(), 2u);
  h().clearAudio();
  // Yes closes only the question it was given; the other one stays up while the app is already
  // ending.
  home->popup_message_onClickOk(questions.front(), 2);
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  EXPECT_EQ(h().findAll<popup_message>().size(), 1u);
  EXPECT_TRUE(h().director()->isEndRequested());
  // The request takes effect with the next frame, so the end is checked only after this step.
  h().step();
  EXPECT_TRUE(h().director()->hasEnded());
}

TEST_F(IndexPageTest, EnteringTheStageClearsTheOverlayFlag) {
  // Raised before the page opens, as if an overlay had been left open on the screen before.
  Management::sharedManagement()->isOverlayOpen = true;
  openLater();
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
}

}  // namespace
}  // namespace screenstest
