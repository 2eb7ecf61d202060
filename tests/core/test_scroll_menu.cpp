// The scroll-safe menu and the flag chooser built on it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/Management.h"
#include "core/ScrollMenu.h"
#include "core/popup_flag.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/widgets/ScrollView.h"

namespace {

// Stands in for the scroll view beneath the buttons: it sees every touch that is not swallowed.
class scroll_surface : public engine::Layer {
 public:
  // Counts the touches that reach this layer. It stays 0 for a touch that something in front
  // swallows.
  int began = 0;
  bool init() override {
    if (!engine::Layer::init()) return false;
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++began;
      return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
    return true;
  }
};

class ScrollMenuTest : public coretest::CoreTest {
 protected:
  // The surface lies at order 0 and the menu at 1, so the menu is in front and gets a touch first.
  // The scene is run last, once both are in place.
  void SetUp() override {
    engine::Scene* scene = engine::Scene::create();
    surface = engine::createAutoreleased<scroll_surface>();
    scene->addChild(surface, 0);
    // A 200 x 80 button centred on (500, 400).
    auto* item = engine::MenuItemImage::create("img/popup/btn_yes.png", "img/popup/btn_yes.png",
                                               [this](engine::Ref*) { ++fired; });
    menu = ScrollMenu::create(item);
    menu->setPosition(500, 400);
    scene->addChild(menu, 1);
    h().runScene(scene);
  }
  // These two pointers do not own their nodes; the scene keeps them alive as its children.
  scroll_surface* surface = nullptr;
  ScrollMenu* menu = nullptr;
  int fired = 0;
};

// One finger gesture and whether the button should fire. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits or underscores.
struct DriftRow {
  const char* name;
  engine::Vec2 down;
  std::vector<engine::Vec2> moves;  // the finger's path, a frame each
  engine::Vec2 up;
  bool fires;
};

class ScrollMenuDrift : public ScrollMenuTest, public ::testing::WithParamInterface<DriftRow> {};

// Plays the gesture with a frame after each event. The surface must see one touch start whether or
// not the button fires, since a menu that swallowed it would stop scrolling from a button.
TEST_P(ScrollMenuDrift, FiresOnlyWithinTwentyFivePointsOnEachAxis) {
  const DriftRow& row = GetParam();
  h().touchBegin(0, row.down);
  h().step();
  for (const auto& p : row.moves) {
    h().touchMove(0, p);
    h().step();
  }
  h().touchEnd(0, row.up);
  h().step();
  EXPECT_EQ(fired, row.fires ? 1 : 0);
  EXPECT_EQ(surface->began, 1) << "the scroll view must see the touch too";
}

// The centre of the fixture's button. It has to match the menu position set in SetUp, or the
// gestures would start elsewhere.
const engine::Vec2 c{500, 400};

// The limit is inclusive and measured per axis: 525 is exactly 25 from 500 and fires, 525.5 does
// not. The diagonal row ends about 28 points away in a straight line but only 20 on each axis, so
// it fires. The button covers x 400 to 600 and y 360 to 440, so the refused touches still end on
// it; the drift alone stops them.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollMenuDrift,
    ::testing::Values(
        DriftRow{"still", c, {}, c, true},
        DriftRow{"exactly25Right", c, {{512, 400}}, {525, 400}, true},
        DriftRow{"25point5Right", c, {{512, 400}}, {525.5f, 400}, false},
        DriftRow{"exactly25Left", c, {}, {475, 400}, true},
        DriftRow{"exactly25Down", c, {}, {500, 375}, true},
        DriftRow{"25point5Up", c, {}, {500, 425.5f}, false},
        DriftRow{"diagonal20", c, {{510, 410}}, {520, 420}, true},
        DriftRow{"thirtyOnOneAxis", c, {}, {530, 400}, false},
        DriftRow{"thirtyDown", c, {}, {500, 370}, false},
        // Where the finger went in between does not count, only down and up.
        DriftRow{"outFortyAndBack", c, {{520, 400}, {540, 400}, {530, 400}}, {510, 400}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The drag starts at (100, 100), well outside the button, so the menu must stay in its waiting
// state and leave the touch to the surface.
TEST_F(ScrollMenuTest, ATouchBesideTheButtonsIsNotClaimedAndScrolls) {
  h().drag({100, 100}, {100, 300}, 5);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(surface->began, 1);
  EXPECT_EQ(menu->getState(), engine::Menu::State::WAITING);
}

// The finger drifts 40 points across, beyond the limit of 25, so nothing fires, yet both points
// are still recorded.
TEST_F(ScrollMenuTest, RemembersWhereTheTouchWentDownAndUp) {
  h().drag({490, 390}, {530, 395}, 3);
  EXPECT_EQ(menu->getStartPoint(), engine::Vec2(490, 390));
  EXPECT_EQ(menu->getEndPoint(), engine::Vec2(530, 395));
  EXPECT_EQ(fired, 0);
}

class FlagTest : public coretest::CoreTest {
 protected:
  // Stores 17, a number no test here taps, so an unchanged choice can be told from a new one. The
  // write log is cleared afterwards to keep this write out of the checks.
  void SetUp() override {
    runEmptyScene();
    engine::UserDefault::getInstance()->setIntegerForKey("nation", 17);
    h().clearSettingsWrites();
  }
  // The popup destroys itself once it closes, so the returned pointer must not be used after a
  // choice or a dismissal. Clearing the audio leaves only the sounds made after opening.
  popup_flag* open() {
    popup_flag* p = popup_flag::create();
    p->show();
    h().stepSeconds(0.5);  // the panel has slid in
    h().clearAudio();
    return p;
  }
  // Finds the button by its tag, which is the flag number, and gives its centre in world
  // coordinates. The result goes stale when the grid scrolls, so ask again after each drag.
  engine::Vec2 flagOnScreen(int n) {
    engine::Node* item = h().findByTag(n);
    engine::Size s = item->getContentSize();
    return item->convertToWorldSpace({s.width / 2, s.height / 2});
  }
  int resets = 0;
};

TEST_F(FlagTest, GridPositions) {
  struct Row {
    int n;
    engine::Vec2 at;
  };
  // Eight columns stand 130 apart and the rows 140 apart, counted down from the top. Flag 39 is
  // column 7, row 4: x = 56 + 7 * 130 = 966 and y = 1750 - 4 * 140 = 1190. Flag 99 is column 3,
  // row 12, which gives (446, 70).
  for (const Row& r : {Row{0, {56, 1750}}, Row{7, {966, 1750}}, Row{8, {56, 1610}},
                       Row{39, {966, 1190}}, Row{99, {446, 70}}}) {
    EXPECT_EQ(popup_flag::flagPosition(r.n, 1024), r.at) << r.n;
  }
}

TEST_F(FlagTest, TappedFlagIsStoredAndFlushedThenTheChooserCloses) {
  // Set once for both rounds: the count of 2 at the end shows that the callback outlasts the first
  // chooser.
  popup_flag::setEditorResetNation([this] { ++resets; });
  for (int n : {0, 39}) {
    open();
    EXPECT_TRUE(Management::sharedManagement()->popupShown);
    h().clearSettingsWrites();
    h().clearLog();
    h().tap(flagOnScreen(n));
    using Kind = engine::UserDefault::Write::Kind;
    // The order is part of the check: the number is written first, so the flush that follows
    // includes it. No other write is allowed.
    EXPECT_THAT(
        h().settingsWrites(),
        ::testing::ElementsAre(engine::UserDefault::Write{Kind::Int, "nation", std::to_string(n)},
                               engine::UserDefault::Write{Kind::Flush, "", ""}));
    EXPECT_EQ(audio(), std::vector<std::string>{"playEffect(snd/sfx/pop_small.wav)"});
    EXPECT_TRUE(h().logContains("[" + std::to_string(n) + "]"));
    EXPECT_TRUE(h().logContains("popup_flag::~popup_flag()"));
    EXPECT_FALSE(Management::sharedManagement()->popupShown);
  }
  EXPECT_EQ(resets, 2);
}

TEST_F(FlagTest, AChoiceWithNoEditorOnScreenIsStoredWithoutCallingIt) {
  open();
  h().tap(flagOnScreen(5));
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("nation"), 5);
  EXPECT_TRUE(h().logContains("popup_flag::~popup_flag()"));
}

TEST_F(FlagTest, TopFiveRowsAreInViewBeforeScrolling) {
  popup_flag* p = open();
  for (int n = 0; n < 100; ++n) {
    // Inside the loop p is the flag's centre and hides the popup pointer of the same name. Five
    // rows of eight give the 40 flags in view.
    engine::Vec2 p = flagOnScreen(n);
    bool inView = p.y >= 0 && p.y <= 768;
    EXPECT_EQ(inView, n < 40) << n;
  }
  p->dismiss();
}

TEST_F(FlagTest, DraggingFromAFlagScrollsTheGridUpToTheLastFlag) {
  popup_flag* p = open();
  const float before = p->getScrollView()->getContentOffset().y;
  // Two long upward drags, each starting on a flag: the grid moves, nothing is chosen.
  h().drag(flagOnScreen(32), flagOnScreen(32) + engine::Vec2(0, 690), 10);
  EXPECT_GT(p->getScrollView()->getContentOffset().y, before + 600);
  // The position is read again because the first drag moved the grid. Flag 40 opens the sixth row,
  // which was out of view before.
  h().drag(flagOnScreen(40), flagOnScreen(40) + engine::Vec2(0, 700), 10);
  h().stepSeconds(0.5);  // a spring back at the end of the content
  EXPECT_TRUE(h().settingsWrites().empty());
  EXPECT_TRUE(Management::sharedManagement()->popupShown);

  engine::Vec2 last = flagOnScreen(99);
  // The tap below only means something if the last flag can really be scrolled into the window.
  ASSERT_GE(last.y, 0);
  ASSERT_LE(last.y, 768);
  h().tap(last);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("nation"), 99);
  EXPECT_TRUE(h().logContains("popup_flag::~popup_flag()"));
}

TEST_F(FlagTest, LastFlagsWithoutPicturesStillCarryTheirNumbers) {
  popup_flag* p = open();
  // The fixture has no pictures for 96 to 99; their buttons show the blank picture.
  for (int n = 96; n < 100; ++n) ASSERT_NE(h().findByTag(n), nullptr) << n;
  // The callback is called directly because flag 99 is out of view until the grid is scrolled. It
  // gets just the button, so the number must come from there.
  p->callbackflag(h().findByTag(99));
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("nation"), 99);
}

TEST_F(FlagTest, CloseAndTapsBetweenFlagsChooseNothing) {
  open();
  // Column 0 is centred on x 56 and column 1 on 186, so 121 is the middle of the gap.
  h().tap({121, 618});  // between the flags of columns 0 and 1
  EXPECT_TRUE(h().settingsWrites().empty());
  EXPECT_FALSE(h().logContains("popup_flag::~popup_flag()"));
  EXPECT_TRUE(Management::sharedManagement()->popupShown);

  engine::Node* close = h().findByPicture("img/btn/btn_close.png");
  ASSERT_NE(close, nullptr);
  engine::Size s = close->getContentSize();
  h().tap(close->convertToWorldSpace({s.width / 2, s.height / 2}));
  EXPECT_EQ(audio(), std::vector<std::string>{"playEffect(snd/sfx/pop_small.wav)"});
  EXPECT_TRUE(h().logContains("popup_flag::~popup_flag()"));
  EXPECT_FALSE(Management::sharedManagement()->popupShown);
  // Closing plays the same sound as a choice but must leave the stored number as SetUp wrote it.
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("nation"), 17);
}

}  // namespace
