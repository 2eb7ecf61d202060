// The page list: its twenty items and four buttons, the tap into the pre-page with the review
// request once in the app's life, the scroll rule, the back key and the promotion rotation it
// shares with the home screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "FrameTestSupport.h"
#include "JavaCalls.h"
#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "core/popup_message.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/widgets/ScrollView.h"
#include "frame/page_list.h"
#include "frame/page_main.h"

namespace {

using engine::Vec2;
using ::testing::ElementsAre;
using Target = ScreenRoute::Target;

// The whole text that the audio log holds for the button sound, arguments included. Tests compare
// it in full, so a change of file or of one argument fails them.
const std::string kPop = "playEffect(snd/sfx/pop_small.wav,false,1,0,1)";

// A screen of the test's own in place of those the screens library would install.
class routed_screen : public engine::Layer {
 public:
  // The name is what findByName later looks up to tell which promotion layer the list put on the
  // stage.
  static routed_screen* create(const char* name) {
    auto* layer = engine::createAutoreleased<routed_screen>();
    layer->setName(name);
    return layer;
  }
};

// Each test opens a fresh list with open() and works it by touch or through its handlers. It then
// reads the effects from the audio log, the recorded Java calls, the Management singleton and the
// stored settings. The settings and the singleton outlive a single list, so tests that open
// several in a loop set the values they depend on first, or count on them carrying over.
class PageListTest : public frametest::FrameTest {
 protected:
  PageListTest() {
    frametest::routeToNamedLayer(Target::index_page, "home");
    frametest::routeToNamedLayer(Target::my_cloud, "my_cloud");
    frametest::routeToNamedLayer(Target::my_scrap, "my_scrap");
    ScreenRoute::install(Target::tavik_banner, [] { return routed_screen::create("banner"); });
    ScreenRoute::install(Target::shop_icn, [] { return routed_screen::create("shop"); });
    javatest::clearRecordedCalls();
  }
  ~PageListTest() override { ScreenRoute::uninstallAll(); }

  page_list* open() {
    h().runScene(page_list::createScene());
    return h().findFirst<page_list>();
  }
  // Finds a list item by tag, or returns null. An item sits in its own menu and that menu sits in
  // listLayer, so the grandparent check keeps out other buttons that happen to carry the same tag,
  // such as those above the list.
  engine::MenuItemImage* item(int tag) {
    for (auto* i : h().findAll<engine::MenuItemImage>()) {
      if (i->getTag() == tag && i->getParent() && i->getParent()->getParent() == list()->listLayer)
        return i;
    }
    return nullptr;
  }
  page_list* list() { return h().findFirst<page_list>(); }
  int tries() { return engine::UserDefault::getInstance()->getIntegerForKey("tryCnt"); }
  // Moves time on by 1.1 s so that a scene change can finish before it looks. Whatever must be
  // checked on the list at the moment of the tap has to come before this call.
  bool onPrePage() {
    h().stepSeconds(1.1);
    return h().findFirst<page_main>() != nullptr;
  }
  // Reading empties the record, so each call returns only what was made since the last one. Tests
  // also call it and drop the result, to discard calls made while a screen was opening.
  std::vector<std::string> javaCalls() {
    std::vector<std::string> calls = javatest::recordedCalls();
    javatest::clearRecordedCalls();
    return calls;
  }
};

TEST_F(PageListTest, TwentyItemsTwoToARowNewestPageAtTheTopRight) {
  page_list* screen = open();
  ASSERT_NE(screen, nullptr);
  const float W = screen->W, H = screen->H;
  for (int k = 0; k < 20; ++k) {
    // k counts places from the top right, while tags run the other way. k = 0 is tag 19 at (W/2 +
    // 245, 3230), k = 1 is tag 18 at W/2 - 250 in the same row, and k = 19 is tag 0 in row 9, at
    // 3230 - 9 * 320 = 350.
    const int tag = 19 - k;
    SCOPED_TRACE(tag);
    engine::MenuItemImage* button = item(tag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent()->getPosition(),
              Vec2(W / 2 + 245.f - 495.f * (k % 2), 3230.f - 320.f * (k / 2)));
    EXPECT_EQ(button->getParent()->getLocalZOrder(), 10);
    EXPECT_NE(h().findByPicture("img/list_page/list_" + std::to_string(tag) + ".png"), nullptr);
  }
  // itemPosition takes the place in the list, not the tag: place 0 is where tag 19 stands.
  EXPECT_EQ(page_list::itemPosition(0, W), Vec2(W / 2 + 245.f, 3230.f));
  EXPECT_EQ(page_list::itemPosition(19, W), Vec2(W / 2 - 250.f, 350.f));

  engine::ScrollView* view = screen->scrollView;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getViewSize(), engine::Size(W, H - 105.f));
  EXPECT_EQ(view->getContentSize(), engine::Size(W, 3360.f));
  // With H = 768 the offset is -2702. The top row, at 3230 in the content, then shows at y = 528,
  // and the content's upper edge at 658, just under the view's own at 663.
  EXPECT_EQ(view->getContentOffset(), Vec2(0.f, H - 3470.f)) << "the top row shows first";
  EXPECT_EQ(view->getPosition(), Vec2::ZERO);
  EXPECT_EQ(view->getLocalZOrder(), 5);
  EXPECT_EQ(view->getDirection(), engine::ScrollView::Direction::VERTICAL);
  EXPECT_TRUE(view->isBounceable());
  EXPECT_TRUE(view->isClippingToBounds()) << "no item shows under the buttons";

  struct Button {
    const char* picture;
    Vec2 at;
  };
  for (const Button& b : {Button{"img/btn/list_btn_home.png", {70.f, H - 55.f}},
                          Button{"img/btn/btn_mypage.png", {W - 200.f, H - 55.f}},
                          Button{"img/btn/btn_scrap.png", {W - 70.f, H - 48.f}},
                          Button{"img/btn/btn_glimmerhall.png", {W - 330.f, H - 58.f}}}) {
    SCOPED_TRACE(b.picture);
    engine::Node* picture = h().findByPicture(b.picture);
    ASSERT_NE(picture, nullptr);
    // The position and z-order belong to the menu, two levels above the picture: picture, menu
    // item, menu. Its 12 is above the scroll view's 5, which keeps the buttons over the list.
    engine::Node* menu = picture->getParent()->getParent();
    EXPECT_EQ(menu->getPosition(), b.at);
    EXPECT_EQ(menu->getLocalZOrder(), 12);
  }
  EXPECT_EQ(h().findByPicture("img/list_page/bg.png")->getPosition(), Vec2(W / 2, H / 2));
}

TEST_F(PageListTest, ATapRecordsThePageAndFadesIntoThePrePage) {
  struct Row {
    int tag;
    bool tapped;  // on the screen, else through the button's handler (it lies out of view)
  };
  for (const Row& row : {Row{19, true}, Row{0, false}, Row{7, false}}) {
    SCOPED_TRACE(row.tag);
    // Starts from a value other than the expected 0, so the check below proves that the tap resets
    // it.
    Management::sharedManagement()->openMode = 2;
    engine::UserDefault::getInstance()->setIntegerForKey("tryCnt", 0);
    page_list* screen = open();
    screen->retain();  // ours, to read it after it left the stage
    h().clearAudio();
    if (row.tapped) {
      // Turns the item's place in the content into a screen point by adding the opening scroll
      // offset, H - 3470. On a 1024 x 768 screen that is (757, 528).
      h().tap(Vec2(screen->W / 2 + 245.f, 3230.f + screen->H - 3470.f));
    } else {
      screen->callBackitem(item(row.tag));
    }
    EXPECT_EQ(audio().front(), kPop);
    EXPECT_EQ(screen->selIdx, row.tag);
    EXPECT_EQ(Management::sharedManagement()->pageIdx, row.tag);
    EXPECT_EQ(Management::sharedManagement()->openMode, 0);
    EXPECT_EQ(tries(), 1);
    EXPECT_TRUE(onPrePage());
    screen->release();
  }
}

TEST_F(PageListTest, TheSixthTapOfTheAppsLifeAsksForAReviewOnceAndOpensNothing) {
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  for (int tap = 1; tap <= 8; ++tap) {
    SCOPED_TRACE(tap);
    page_list* screen = open();
    // A marker that differs from the tapped tag 12: it must be overwritten when a page opens and
    // must survive the sixth tap, which only asks.
    Management::sharedManagement()->pageIdx = 1;
    screen->callBackitem(item(12));
    // The count lives in the stored settings, so it goes on rising across the lists opened in this
    // loop, and the asking tap counts too. Taps 7 and 8 open pages again.
    EXPECT_EQ(tries(), tap);
    const bool asked = tap == 6;
    EXPECT_EQ(h().findFirst<popup_message>() != nullptr, asked);
    EXPECT_EQ(Management::sharedManagement()->pageIdx, asked ? 1 : 12);
    EXPECT_EQ(onPrePage(), !asked);
    if (asked) {
      EXPECT_EQ(list(), screen) << "the child stays on the list";
      h().clearAudio();
      screen->popup_message_onClickCancel(h().findFirst<popup_message>(), 2);
      EXPECT_EQ(audio(), std::vector<std::string>{kPop});
      EXPECT_EQ(h().findFirst<popup_message>(), nullptr);
      // Checks only that the store call is absent, because the record has not been emptied in this
      // test and may hold calls from the earlier rounds.
      EXPECT_THAT(javaCalls(), ::testing::Not(::testing::Contains("openreview()")));
    }
  }
  EXPECT_EQ(settings->getIntegerForKey("tryCnt"), 8);
}

TEST_F(PageListTest, TheReviewRequestSpeaksTheStoredLanguageAndYesOpensTheStore) {
  struct Row {
    int language;
    const char* text;
  };
  const char* english =
      "Please leave your Review!\nThe more love for Vumbo,\nthe faster updating of new theme!";
  const Row rows[] = {
      {1, "리뷰 남겨주세요!\n붐보가 사랑받으면 테마가 빨리 업데이트 됩니다!"},
      {2, "请留下你的评论!\n如果大家多给vumbo一些爱，vumbo会加快更新速度哦!"},
      {3, "請留下妳的評論!\n如果大家多給vumbo壹些愛，vumbo會加快更新速度哦!"},
      {4, "Bitte hinterlasse eine Bewertung!\nJe mehr Liebe für Vumbo, desto mehr neue Szenen!"},
      {0, english},
      {5, english},
      {6, english},
      {7, english},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    engine::UserDefault::getInstance()->setIntegerForKey("language", row.language);
    // Five taps already counted make the next one the sixth, which brings up the question.
    engine::UserDefault::getInstance()->setIntegerForKey("tryCnt", 5);
    page_list* screen = open();
    screen->callBackitem(item(3));
    popup_message* question = h().findFirst<popup_message>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getIndex(), 2);
    bool found = false;
    for (engine::Label* label : h().findAll<engine::Label>())
      found |= label->getString() == row.text;
    EXPECT_TRUE(found);
    // Drops the calls made up to here, so that the exact, ordered list below holds only what the
    // answer causes.
    javaCalls();
    h().clearAudio();
    screen->popup_message_onClickOk(question, 2);
    EXPECT_EQ(audio(), std::vector<std::string>{kPop});
    EXPECT_EQ(h().findFirst<popup_message>(), nullptr);
    EXPECT_THAT(javaCalls(), ElementsAre("trackEvent(201)", "openreview()"));
  }
}

TEST_F(PageListTest, AFingerThatTravelsMoreThan25PointsScrollsInsteadOfOpening) {
  struct Row {
    Vec2 travel;
    bool opens;
  };
  // On either axis: the list scrolls only up and down, but a sideways slip opens nothing either.
  const Row rows[] = {{{0.f, 25.f}, true},  {{0.f, 26.f}, false},  {{0.f, -120.f}, false},
                      {{25.f, 0.f}, true},  {{-26.f, 0.f}, false}, {{20.f, -20.f}, true},
                      {{26.f, 10.f}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.travel.x) + "," + std::to_string(row.travel.y));
    page_list* screen = open();
    const Vec2 at(screen->W / 2 + 245.f, 3230.f + screen->H - 3470.f);
    const Vec2 before = screen->scrollView->getContentOffset();
    h().drag(at, at + row.travel, 4);
    EXPECT_EQ(onPrePage(), row.opens);
    // The old list is read only when it stayed on the stage; after a page opened, the pointer may
    // no longer be valid. A purely sideways drag is left out because it moves nothing.
    if (!row.opens && row.travel.y != 0.f) {
      EXPECT_NE(screen->scrollView->getContentOffset(), before);
    }
  }
}

TEST_F(PageListTest, TheButtonsAndTheBackKey) {
  struct Row {
    const char* name;
    Vec2 at;  // on a 1024-point wide screen
    int key;  // a key release instead of a tap, when not 0
    std::vector<std::string> sounds;
    std::vector<std::string> java;
    const char* log;
    const char* reached;  // the screen the list leads to, or null when it stays
  };
  const std::string voice = "playEffect(snd/voice/vumbo_";
  const Row rows[] = {
      // Leaving hides the ad panel at once.
      {"home", {70.f, 713.f}, 0, {kPop}, {"hidePanelToView()"}, "page_list::callBackHome", "home"},
      {"back key", {}, 6, {kPop}, {"hidePanelToView()"}, nullptr, "home"},
      {"other key", {}, 7, {}, {}, nullptr, nullptr},
      {"own pictures",
       {824.f, 713.f},
       0,
       {kPop, voice},
       {"hidePanelToView()"},
       nullptr,
       "my_cloud"},
      {"hearted pictures",
       {954.f, 720.f},
       0,
       {kPop, voice},
       {"hidePanelToView()"},
       nullptr,
       "my_scrap"},
      {"companion app",
       {694.f, 710.f},
       0,
       {},
       {"openotherapp(com.quindlemar.vumbohall)"},
       nullptr,
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open();
    h().clearAudio();
    h().clearLog();
    javaCalls();
    if (row.key) {
      h().sendKeyReleased(row.key);
      h().step();
    } else {
      h().tap(row.at);
    }
    std::vector<std::string> sounds = audio();
    ASSERT_EQ(sounds.size(), row.sounds.size());
    // Compares beginnings only, since the voice's number is drawn at random. The size check above
    // keeps the index within the row's list.
    for (size_t i = 0; i < sounds.size(); ++i) EXPECT_EQ(sounds[i].rfind(row.sounds[i], 0), 0u);
    EXPECT_EQ(javaCalls(), row.java);
    if (row.log) {
      EXPECT_TRUE(h().logContains(row.log));
    }
    h().stepSeconds(1.1);
    if (row.reached) {
      EXPECT_NE(h().findByName(row.reached), nullptr);
    }
    // The list must be gone exactly when the row names a screen it leads to, and still be there
    // for the other key and the companion app.
    EXPECT_EQ(list() == nullptr, row.reached != nullptr);
  }
}

TEST_F(PageListTest, LeavingWithTheReviewRequestUpClosesIt) {
  engine::UserDefault::getInstance()->setIntegerForKey("tryCnt", 5);
  page_list* screen = open();
  screen->callBackitem(item(9));
  popup_message* question = h().findFirst<popup_message>();
  ASSERT_NE(question, nullptr);
  // Ours, both: the list outlives its stage here, so only its leaving can close the question
  // (its destruction would do so too late for a question that names it as its listener).
  question->retain();
  screen->retain();
  h().sendKeyReleased(6);
  h().step(2);
  EXPECT_FALSE(screen->isRunning());
  EXPECT_EQ(question->getParent(), nullptr);
  // The one reference left is the test's own, so neither the list nor the scene tree still holds
  // the question.
  EXPECT_EQ(question->getReferenceCount(), 1u) << "the list let go of its question as it left";
  h().stepSeconds(1.1);
  EXPECT_NE(h().findByName("home"), nullptr);
  screen->release();
  question->release();
}

TEST_F(PageListTest, TheGalleryButtonsSpeakEachOfTheSixMascotVoices) {
  struct Row {
    const char* name;
    void (page_list::*handler)(engine::Ref*);
  };
  for (const Row& row : {Row{"own pictures", &page_list::callBackMy},
                         Row{"hearted pictures", &page_list::callBackScrap}}) {
    SCOPED_TRACE(row.name);
    page_list* screen = open();
    std::set<std::string> voices;
    // With six equally likely voices, 80 draws miss at least one about three times in a million,
    // so a failure here almost surely means a voice is not reachable.
    for (int tap = 0; tap < 80; ++tap) {
      h().clearAudio();
      (screen->*row.handler)(nullptr);
      ASSERT_EQ(audio().size(), 2u);
      voices.insert(audio()[1]);
    }
    std::set<std::string> all;
    for (int n = 1; n <= 6; ++n)
      all.insert(oneShot("snd/voice/vumbo_" + std::to_string(n) + ".mp3"));
    EXPECT_EQ(voices, all);
    // Lets the scene change requested by the taps finish before the next row opens its own list.
    h().stepSeconds(1.1);
  }
}

TEST_F(PageListTest, ThePromotionTakesTurnsOutsideTheAdFreeDaysAndHidesTheAdPanelOnLeaving) {
  struct Row {
    int year, month, day;
    int countBefore;
    const char* shown;  // the promotion layer, "panel" for the ad panel, null for none
  };
  // The ad-free days run from 1 to 21 December 2016: the 22nd, and 10 December of 2015 and 2017,
  // show promotions. On other days the count before the visit picks the turn: 0 banner, 1 shop, 2
  // panel, 3 banner again. Ad-free visits leave the count as it was.
  const Row rows[] = {
      {2016, 12, 21, 0, nullptr}, {2016, 12, 1, 4, nullptr},  {2016, 12, 22, 0, "banner"},
      {2015, 12, 10, 1, "shop"},  {2017, 12, 10, 2, "panel"}, {2016, 3, 15, 3, "banner"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month) + "-" +
                 std::to_string(row.day));
    // The date and the count must be in place before open(), because the list chooses its
    // promotion while it opens.
    engine::Clock::getInstance()->setFixedTime(
        engine::testing::Harness::unixTime(row.year, row.month, row.day));
    Management::sharedManagement()->adVisitCount = row.countBefore;
    javaCalls();
    page_list* screen = open();
    const bool adFree = row.shown == nullptr;
    EXPECT_EQ(Management::sharedManagement()->adVisitCount, row.countBefore + (adFree ? 0 : 1));
    EXPECT_EQ(screen->companionItem->isVisible(), !adFree);
    const std::string shown = row.shown ? row.shown : "";
    for (const char* layer : {"banner", "shop"}) {
      engine::Node* node = h().findByName(layer);
      EXPECT_EQ(node != nullptr, shown == layer) << layer;
      if (node) {
        EXPECT_EQ(node->getParent(), screen);
        EXPECT_EQ(node->getLocalZOrder(), 990);
      }
    }
    const std::vector<std::string> panel{"addPanelToView()"};
    EXPECT_EQ(javaCalls(), shown == "panel" ? panel : std::vector<std::string>{});
    leaveScene();
    // The hide call is expected on every row, including those where no panel was added. The
    // earlier read emptied the record, so this one comes from leaving.
    EXPECT_THAT(javaCalls(), ElementsAre("hidePanelToView()"));
  }
}

}  // namespace
