// The five gallery lists without the network: what each builds, when it first searches, what its
// buttons and back key do with their guards, how a page answer becomes tiles from the picture
// cache, and what a tap on a tile opens.

#include <filesystem>
#include <string>
#include <vector>

#include "GalleryTestSupport.h"
#include "JavaCalls.h"
#include "core/Management.h"
#include "core/ScrollMenu.h"
#include "core/popup_auto.h"
#include "engine/base/Clock.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "frame/page_frame.h"
#include "frame/page_ui_cloud.h"
#include "gallery/award_cloud.h"
#include "gallery/cloud_obj_view.h"
#include "gallery/my_cloud.h"
#include "gallery/my_scrap.h"
#include "gallery/user_cloud.h"
#include "gallery/world_cloud.h"

namespace {

using engine::Vec2;
using gallerytest::GalleryTest;
using gallerytest::Picture;
using Kind = GalleryList::Kind;

// Walked by the set-up test below. The other tests pick their kinds by hand in their own tables,
// so a new kind has to be added both here and there to be covered.
constexpr Kind kAllKinds[] = {Kind::world_cloud, Kind::award_cloud, Kind::my_scrap, Kind::my_cloud,
                              Kind::user_cloud};

// Adds two helpers to the shared fixture: one finds a button by its picture, the other brings a
// list to a finished page without any download. Most tests below open a list, fill it through
// cachedPage() and then look at its public members directly.
class ListScreenTest : public GalleryTest {
 protected:
  // The menu item of the list's button that shows `picture`, or null.
  engine::MenuItemImage* button(const std::string& picture) {
    // The picture is a child of its menu item, so the item is one step up. A picture that hangs on
    // something else gives null through the cast, just like a picture that isn't on screen, and
    // tests use that null to prove a button is absent.
    engine::Node* sprite = h().findByPicture(picture);
    return sprite ? dynamic_cast<engine::MenuItemImage*>(sprite->getParent()) : nullptr;
  }
  // A page of `count` pictures whose files are in the cache already.
  std::vector<Picture> cachedPage(GalleryListScreen* list, int count,
                                  const std::function<void(int, Picture&)>& vary = {}) {
    std::vector<Picture> page;
    std::vector<std::string> docs;
    // The defaults differ from tile to tile so that a mix-up shows: tile 1 gets cached1_s.png, 11
    // hearts and page 1, tile 3 gets 13 hearts and page 0 again. `vary` runs after them and before
    // the file is written, so a changed name or size decides which file, if any, lands in the
    // cache.
    for (int i = 0; i < count; ++i) {
      Picture p;
      p.filename = "cached" + std::to_string(i) + "_s.png";
      p.heart = 10 + i;
      p.pageIdx = i % 3;
      if (vary) vary(i, p);
      // A name with a slash, for example, or a width of 0 gets no file here, while its record
      // still goes into the answer. That lets a test deliver a picture that the cache can't
      // supply.
      if (CloudRecord::isPlainFileName(p.filename) && p.width > 0) {
        writeCachedPicture(p.filename, p.width, p.height);
      }
      page.push_back(p);
      docs.push_back(documentOf(p));
    }
    deliver(list, docs, count);
    // Both conditions are needed. On a page of one picture loadState is back at 0 as soon as the
    // tile shows, while the wait popup stays about 0.05 s longer, so waiting for loadState alone
    // would return with the popup still up.
    pumpUntil([&] { return list->loadState == 0 && list->waitPopup == nullptr; }, 5);
    pumpFrames(6);
    return page;
  }
};

// Walks a table with one row per kind and compares the freshly built screen with it. No page is
// delivered, so the values are those of set-up: hidden tiles, zero hearts and default avatar
// parts.
TEST_F(ListScreenTest, EachListBuildsItsOwnScreenWithEveryTileHidden) {
  // A picture of the screen at its place and z-order.
  struct Placed {
    const char* picture;
    Vec2 at;
    int z;
  };
  struct Row {
    // What differs between the kinds. Values that all five share, such as the scroll view's
    // z-order 5 or the next button at (512, 50), are written straight into the checks of the loop
    // instead.
    Kind kind;
    float contentHeight;
    Vec2 centreTile;  // tile 4, in the content
    Vec2 lastTile;    // tile 8, bottom right
    float heartSize;
    Vec2 heartAt;
    const char* offline;  // null: none
    Vec2 offlineAt;
    std::vector<Placed> backgrounds;
    std::vector<Placed> buttons;  // at their menus' places
    bool avatars;
  };
  // W = 1024, H = 768.
  const Row rows[] = {
      {Kind::world_cloud,
       1700,
       {512, 800},
       {852, 300},
       36,
       {110, 70},
       "img/list_share/nowifi.png",
       {512, 384},
       {{"img/list_share/list_bg1_2.png", {512, 384}, 1},
        {"img/list_share/list_bg1_1.png", {512, 384}, 100}},
       {{"img/btn/list_btn_home.png", {70, 713}, 101},
        {"img/btn/list_btn_draw.png", {200, 715}, 101},
        {"img/btn/list_btn_new.png", {824, 718}, 101},
        {"img/btn/btn_heart.png", {954, 723}, 101},
        {"img/btn/btn_glimmerhall.png", {694, 710}, 101}},
       true},
      {Kind::award_cloud,
       1700,
       {512, 800},
       {852, 300},
       36,
       {110, 70},
       "img/list_share/nowifi.png",
       {512, 384},
       {{"img/list_share/list_bg2_1.png", {512, 384}, 1},
        {"img/list_share/list_bg2_2.png", {512, 728}, 100}},
       {{"img/btn/list_btn_home.png", {70, 713}, 101},
        {"img/btn/list_btn_draw.png", {200, 715}, 101},
        {"img/btn/list_btn_new.png", {824, 718}, 101},
        {"img/btn/btn_heart.png", {954, 723}, 101}},
       true},
      {Kind::my_scrap,
       2200,
       {512, 1300},
       {852, 800},
       36,
       {110, 70},
       "img/list_share/empty.png",
       {512, 384},
       {{"img/list_share/list_bg3.png", {512, 384}, 1}},
       {{"img/btn/list_btn_home.png", {70, 713}, 101},
        {"img/btn/list_btn_draw.png", {200, 715}, 101},
        {"img/btn/btn_mypage.png", {824, 718}, 101},
        {"img/btn/btn_scrap.png", {954, 723}, 101}},
       true},
      {Kind::my_cloud,
       1400,
       {512, 700},
       {852, 300},
       40,
       {130, 70},
       "img/list_share/empty.png",
       {552, 384},
       {{"img/list_share/list_bg.png", {512, 384}, 0}},
       {{"img/btn/list_btn_home.png", {70, 713}, 12},
        {"img/btn/list_btn_draw.png", {200, 715}, 12},
        {"img/btn/btn_mypage.png", {824, 718}, 12},
        {"img/btn/btn_scrap.png", {954, 723}, 12}},
       false},
      {Kind::user_cloud,
       1400,
       {512, 700},
       {852, 300},
       40,
       {130, 70},
       nullptr,
       {},
       {{"img/list_share/list_bg1_2.png", {512, 384}, 1},
        {"img/list_share/list_bg1_1.png", {512, 384}, 100}},
       {{"img/btn/btn_close.png", {70, 713}, 101}},
       false},
  };
  // The lists are opened one after another in the same harness, so a row also meets whatever
  // shared state the row before it left behind.
  for (const Row& row : rows) {
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(list->listName());
    h().stepSeconds(0.3);  // my_cloud builds its tiles 0.2 s after set-up
    ASSERT_NE(list->listScrollView, nullptr);
    EXPECT_EQ(list->listScrollView->getContentSize().height, row.contentHeight);
    // The offset that puts the top of the content at the top of the 768 high screen. For a content
    // height of 1700 it is 768 - 1700 = -932; an offset of 0 would start the child at the bottom
    // row.
    EXPECT_EQ(list->listScrollView->getContentOffset(), Vec2(0, 768 - row.contentHeight));
    EXPECT_EQ(list->listScrollView->getDirection(), engine::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(list->listScrollView->getLocalZOrder(), 5);
    EXPECT_EQ(list->tileButton[4]->getPosition(), row.centreTile);
    // Tile 0 is top left, one row above the centre tile. Rows are 500 apart in the 1700 and 2200
    // high lists and 400 in the 1400 high ones: world_cloud has 800 + 500 = 1300, my_cloud 700 +
    // 400 = 1100. Columns are 340 apart, at x = 172, 512 and 852.
    EXPECT_EQ(list->tileButton[0]->getPosition(),
              Vec2(172, row.centreTile.y +
                            (row.contentHeight == 1700 || row.contentHeight == 2200 ? 500 : 400)));
    EXPECT_EQ(list->tileButton[8]->getPosition(), row.lastTile);
    EXPECT_EQ(list->tileButton[8]->getLocalZOrder(), 5);
    EXPECT_TRUE(shownTiles(list).empty());
    EXPECT_FALSE(list->nextButton->isVisible());
    EXPECT_EQ(list->nextButton->getPosition(), Vec2(512, 50));
    EXPECT_EQ(list->nextButton->getParent(), list->listContainer);
    for (engine::Label* label : list->tileHeartLabel) {
      EXPECT_EQ(label->getString(), "0");
      EXPECT_EQ(label->getFontSize(), row.heartSize);
      EXPECT_EQ(label->getPosition(), row.heartAt);
      EXPECT_EQ(label->getTextColor(), engine::Color4B(203, 113, 113, 255));
      EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0.5f));
    }
    // my_cloud and user_cloud build no avatar at all, so their face pointers stay null and code
    // shared by the lists has to test them before use.
    EXPECT_EQ(list->tileFace[0] != nullptr, row.avatars);
    if (row.avatars) {
      EXPECT_EQ(list->tileFace[0]->getResourceName(), "face1.png");
      EXPECT_EQ(list->tileFlag[8]->getResourceName(), "icon_flag_0.png");
      EXPECT_FLOAT_EQ(list->tileFlag[8]->getScale(), 0.7f);
      EXPECT_EQ(list->tileFlag[8]->getOpacity(), 200);
      // Flag and face are placed relative to the tile's own picture, the button's first child, so
      // the expected places are derived from its width and not from the screen.
      const float w = list->tileButton[8]->getChildren()[0]->getContentSize().width;
      EXPECT_EQ(list->tileFlag[8]->getPosition(), Vec2(w - 80, 71));
      EXPECT_EQ(list->tileFlag[8]->getLocalZOrder(), 10);
      EXPECT_EQ(list->tileFace[8]->getPosition(), Vec2(w / 2, 390));
      // The face lies under its eye, nose and mouth.
      EXPECT_EQ(list->tileFace[8]->getLocalZOrder(), -2);
      // The three parts share the face's centre, and their z-order of -1 against the face's -2 is
      // what keeps them on top of it. With equal orders the drawing would hang on the order in
      // which they were added.
      for (engine::Sprite* part : {list->tileEye[8], list->tileNose[8], list->tileMouth[8]}) {
        EXPECT_EQ(part->getLocalZOrder(), -1);
        EXPECT_EQ(part->getPosition(), Vec2(w / 2, 390));
      }
    }
    if (row.offline) {
      ASSERT_NE(list->offlineSprite, nullptr);
      EXPECT_EQ(list->offlineSprite->getResourceName(), row.offline);
      EXPECT_EQ(list->offlineSprite->getPosition(), row.offlineAt);
      EXPECT_EQ(list->offlineSprite->getLocalZOrder(), 10);
      EXPECT_TRUE(list->offlineSprite->isVisible()) << "offline at set-up";
    } else {
      // user_cloud has no such picture, so its pointer is null for good and not just hidden.
      EXPECT_EQ(list->offlineSprite, nullptr);
    }
    for (const Placed& bg : row.backgrounds) {
      engine::Node* sprite = h().findByPicture(bg.picture);
      ASSERT_NE(sprite, nullptr) << bg.picture;
      EXPECT_EQ(sprite->getParent(), list) << bg.picture;
      EXPECT_EQ(sprite->getPosition(), bg.at) << bg.picture;
      EXPECT_EQ(sprite->getLocalZOrder(), bg.z) << bg.picture;
    }
    for (const Placed& b : row.buttons) {
      engine::MenuItemImage* item = button(b.picture);
      ASSERT_NE(item, nullptr) << b.picture;
      // Place and z-order belong to the menu that holds the item, hence the step to the parent.
      // The item's own position would be relative to that menu.
      EXPECT_EQ(item->getParent()->getPosition(), b.at) << b.picture;
      EXPECT_EQ(item->getParent()->getLocalZOrder(), b.z) << b.picture;
    }
    // Also proves the reverse: the four other kinds must not show this button.
    EXPECT_EQ(button("img/btn/btn_glimmerhall.png") != nullptr, row.kind == Kind::world_cloud);
    if (row.kind != Kind::user_cloud) {
      // Its own scene, with the physics of a story page opened over it.
      ASSERT_NE(h().runningScene()->getPhysicsWorld(), nullptr);
      EXPECT_EQ(h().runningScene()->getPhysicsWorld()->getGravity(), Vec2(0, -600));
    }
  }
}

// popupShown lives in the shared Management object and so outlives the screen that set it. It is
// set before the list opens, to prove that set-up clears it and that the value wasn't just false
// already.
TEST_F(ListScreenTest, SetUpClearsAPopupLeftShownAndOnlineHidesTheOfflinePicture) {
  for (Kind kind : kAllKinds) {
    Management::sharedManagement()->popupShown = true;
    Management::sharedManagement()->isOnline = true;
    GalleryListScreen* list = openListOf(kind);
    // Long enough for my_cloud, which finishes building 0.2 s after set-up, and well before the
    // earliest first search at 1.7 s.
    h().stepSeconds(0.3);
    EXPECT_FALSE(Management::sharedManagement()->popupShown) << list->listName();
    if (list->offlineSprite) {
      EXPECT_FALSE(list->offlineSprite->isVisible()) << list->listName();
    }
  }
}

// Both ends of the span count as hidden: 1 and 21 December are, 30 November and 22 December are
// not. The row of December 2017 shows that the year is compared too, not just the month and day.
TEST_F(ListScreenTest, TheCompanionButtonHidesOnlyFromTheFirstTo21December2016) {
  struct Row {
    int year, month, day;
    bool shown;
  };
  for (const Row& row : {Row{2016, 12, 1, false}, Row{2016, 12, 21, false}, Row{2016, 12, 22, true},
                         Row{2016, 11, 30, true}, Row{2017, 12, 5, true}}) {
    // The clock has to be set before the list opens, because the visibility is read straight after
    // opening, with no frame in between. unixTime() gives seconds and the clock takes
    // milliseconds, hence the factor 1000.
    engine::Clock::getInstance()->setFixedTimeMs(
        engine::testing::Harness::unixTime(row.year, row.month, row.day) * 1000);
    world_cloud* list = openList<world_cloud>();
    ASSERT_NE(list->companionItem, nullptr);
    EXPECT_EQ(list->companionItem->isVisible(), row.shown) << row.month << "/" << row.day;
  }
}

TEST_F(ListScreenTest, TheCompanionButtonHandsItsAppOverWithoutSoundOrGuard) {
  world_cloud* list = openList<world_cloud>();
  Management::sharedManagement()->isOverlayOpen = true;  // no guard holds it back
  // Cleared after the list has opened, so that calls and sounds from its set-up don't count. The
  // comparison with the whole vector then also proves that the tap makes exactly one call.
  javatest::clearRecordedCalls();
  h().clearAudio();
  list->companionItem->activate();
  EXPECT_EQ(javatest::recordedCalls(),
            std::vector<std::string>{"openotherapp(com.quindlemar.vumbohall)"});
  EXPECT_TRUE(h().audioCalls().empty());
}

TEST_F(ListScreenTest, TheFirstSearchComesAtItsDelayAndOpensTheGuardedButtons) {
  struct Row {
    Kind kind;
    double delay;
  };
  // The delays differ by kind, and each is tested from both sides. For world_cloud the test looks
  // at 1.65 s, when nothing may have been sent, and at 1.75 s, when there must be exactly one
  // search.
  for (const Row& row :
       {Row{Kind::world_cloud, 1.7}, Row{Kind::award_cloud, 1.7}, Row{Kind::my_scrap, 1.7},
        Row{Kind::my_cloud, 2.2}, Row{Kind::user_cloud, 2.0}}) {
    searches.clear();
    Management::sharedManagement()->selectedUserId = "someone";
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(list->listName());
    h().stepSeconds(row.delay - 0.05);
    EXPECT_TRUE(searches.empty());
    EXPECT_FALSE(list->listReady);
    h().stepSeconds(0.1);
    ASSERT_EQ(searches.size(), 1u);
    // In these three lists the flag goes up together with the first search. In my_cloud and
    // user_cloud it is still down at this moment, although their search has been sent too.
    EXPECT_EQ(list->listReady, row.kind == Kind::world_cloud || row.kind == Kind::award_cloud ||
                                   row.kind == Kind::my_scrap);
    // Nine is the number of tiles on a page, and offset 0 asks for the first page.
    EXPECT_EQ(searches[0].max, 9);
    EXPECT_EQ(searches[0].offset, 0);
  }
}

// Runs one frame after opening, long before the search at 1.7 s. A guarded button must do nothing
// at all then: no sound, no search, no change of screen.
TEST_F(ListScreenTest, BeforeTheFirstSearchOnlyTheDrawButtonActs) {
  world_cloud* list = openList<world_cloud>();
  h().step();
  h().clearAudio();
  for (const char* picture :
       {"img/btn/list_btn_home.png", "img/btn/list_btn_new.png", "img/btn/btn_heart.png"}) {
    button(picture)->activate();
  }
  // Key code 6 is the back key in these tests. It has to be ignored here just as the home button
  // is.
  h().sendKeyReleased(6);
  h().step();
  EXPECT_TRUE(h().audioCalls().empty());
  EXPECT_TRUE(searches.empty());
  EXPECT_EQ(world_cloud::sharedworld_cloud(), list);
  button("img/btn/list_btn_draw.png")->activate();
  EXPECT_TRUE(popPlayed());
  // Leaving takes a moment, so the list is looked for after 1.2 s. Its shared pointer turns null
  // once the list is gone, which is how the test sees that the screen has changed.
  h().stepSeconds(1.2);
  EXPECT_EQ(world_cloud::sharedworld_cloud(), nullptr) << "left for the page list";
}

TEST_F(ListScreenTest, EveryButtonWaitsWhileAStoryPageLiesOverTheList) {
  enum class Does { home, pageList, search, myCloud, myScrap };
  struct Row {
    Kind kind;
    const char* picture;
    Does does;
  };
  // user_cloud is left out since it has just a close button, whose work is tested with the sliding
  // list further down.
  const Row rows[] = {
      {Kind::world_cloud, "img/btn/list_btn_home.png", Does::home},
      {Kind::world_cloud, "img/btn/list_btn_draw.png", Does::pageList},
      {Kind::world_cloud, "img/btn/list_btn_new.png", Does::search},
      {Kind::world_cloud, "img/btn/btn_heart.png", Does::search},
      {Kind::award_cloud, "img/btn/list_btn_home.png", Does::home},
      {Kind::award_cloud, "img/btn/list_btn_draw.png", Does::pageList},
      {Kind::award_cloud, "img/btn/list_btn_new.png", Does::search},
      {Kind::award_cloud, "img/btn/btn_heart.png", Does::search},
      {Kind::my_scrap, "img/btn/list_btn_home.png", Does::home},
      {Kind::my_scrap, "img/btn/list_btn_draw.png", Does::pageList},
      {Kind::my_scrap, "img/btn/btn_mypage.png", Does::myCloud},
      {Kind::my_scrap, "img/btn/btn_scrap.png", Does::search},
      {Kind::my_cloud, "img/btn/list_btn_home.png", Does::home},
      {Kind::my_cloud, "img/btn/list_btn_draw.png", Does::pageList},
      {Kind::my_cloud, "img/btn/btn_mypage.png", Does::search},
      {Kind::my_cloud, "img/btn/btn_scrap.png", Does::myScrap},
  };
  Management* m = Management::sharedManagement();
  for (const Row& row : rows) {
    searches.clear();
    m->isOverlayOpen = false;
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(std::string(list->listName()) + " " + row.picture);
    ASSERT_TRUE(waitForPage(list));  // offline: the first search failed, the list is ready
    engine::MenuItemImage* item = button(row.picture);
    ASSERT_NE(item, nullptr);
    // First pass, with the overlay flag up: the tap must be dropped whole, with no sound, no
    // second search and the same list still live. The search count of 1 is the list's own first
    // search.
    m->isOverlayOpen = true;
    h().clearAudio();
    item->activate();
    h().stepSeconds(1.2);
    EXPECT_TRUE(h().audioCalls().empty());
    EXPECT_EQ(searches.size(), 1u);
    EXPECT_EQ(GalleryList::live(row.kind), list) << "still on the list";
    m->isOverlayOpen = false;
    // Second pass with the same item. This is possible because the first tap left the list in
    // place; had it gone through, `item` would point into a screen that no longer exists.
    item->activate();
    EXPECT_TRUE(popPlayed());
    h().stepSeconds(1.2);
    // A search button adds one search and stays on the list, the others leave the count at 1 and
    // replace the list. The pointer is compared, not just tested for null, so a newly built list
    // of the same kind wouldn't pass.
    EXPECT_EQ(searches.size(), row.does == Does::search ? 2u : 1u);
    EXPECT_EQ(GalleryList::live(row.kind) == list,
              row.does == Does::search);
    EXPECT_EQ(h().findByName("home") != nullptr, row.does == Does::home);
    // True in two cases: the tap led to this list, or the list was this one from the start and the
    // tap only searched again. The check for my_scrap below works the same way.
    EXPECT_EQ(my_cloud::sharedmy_cloud() != nullptr,
              row.does == Does::myCloud || (row.kind == Kind::my_cloud && row.does == Does::search));
    EXPECT_EQ(my_scrap::sharedmy_scrap() != nullptr,
              row.does == Does::myScrap || (row.kind == Kind::my_scrap && row.does == Does::search));
    m->isOverlayOpen = false;
  }
}

TEST_F(ListScreenTest, TheBackKeyOfEachListWithItsGuards) {
  // The first three flags set the stage, the others are the expected outcome. setsOverlay is the
  // value of isOverlayOpen after the key, not a change: a row with overlay and setsOverlay both
  // true may simply keep the flag as it was.
  struct Row {
    Kind kind;
    bool ready;    // the first search has been sent
    bool loading;  // a wait popup is up
    bool overlay;  // a story page lies over the list
    bool goesHome;
    bool setsOverlay;
    bool closes = false;  // user_cloud: the list closes itself
  };
  // The kinds don't share one rule. With a story page open, award_cloud goes home all the same
  // while the others stay. my_cloud leaves even before its first search. After going home the
  // overlay flag is up for world_cloud and my_cloud but down for award_cloud and my_scrap.
  const Row rows[] = {
      {Kind::world_cloud, true, false, false, true, true},
      {Kind::world_cloud, false, false, false, false, false},
      {Kind::world_cloud, true, true, false, false, false},
      {Kind::world_cloud, true, false, true, false, true},
      {Kind::award_cloud, true, false, false, true, false},
      {Kind::award_cloud, true, false, true, true, true},  // leaves with the page open
      {Kind::award_cloud, false, false, false, false, false},
      {Kind::award_cloud, true, true, false, false, false},
      {Kind::my_scrap, true, false, false, true, false},
      {Kind::my_scrap, true, false, true, false, true},
      {Kind::my_scrap, false, false, false, false, false},
      {Kind::my_scrap, true, true, false, false, false},
      {Kind::my_cloud, false, false, false, true, true},  // no first-search condition
      {Kind::my_cloud, true, true, false, false, false},
      {Kind::my_cloud, true, false, true, false, true},
      {Kind::user_cloud, true, false, false, false, false, true},
      {Kind::user_cloud, true, true, false, false, false},
      {Kind::user_cloud, true, false, true, false, true},
  };
  Management::sharedManagement()->selectedUserId = "author";
  for (const Row& row : rows) {
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(std::string(list->listName()) + (row.ready ? " ready" : "") +
                 (row.loading ? " loading" : "") + (row.overlay ? " overlay" : ""));
    if (row.ready) {
      ASSERT_TRUE(waitForPage(list));  // the first search sent and answered
    } else {
      // Past the 0.2 s my_cloud needs to build its tiles, yet far short of any first search, so
      // the list is complete but not ready.
      h().stepSeconds(0.3);
    }
    if (row.loading) list->showPopup();
    Management::sharedManagement()->isOverlayOpen = row.overlay;
    h().clearAudio();
    // Serves as a control: it shows that the silence comes from the key code and that the result
    // below is the work of key 6.
    h().sendKeyReleased(7);  // any other key changes nothing
    h().step();
    EXPECT_TRUE(h().audioCalls().empty());
    h().sendKeyReleased(6);
    h().step();
    // The pop sound stands for an accepted key. A key that a guard holds back must stay silent, so
    // the sound is expected exactly in the rows that go home or close.
    EXPECT_EQ(popPlayed(), row.goesHome || row.closes);
    EXPECT_EQ(Management::sharedManagement()->isOverlayOpen, row.setsOverlay);
    if (row.kind == Kind::user_cloud) {
      EXPECT_EQ(user_cloud::shareduser_cloud() == nullptr, row.closes);
    }
    // A list that went home or closed is gone.
    if (!row.goesHome && !row.closes) list->deletePopup();
    // The home screen is looked up by its scene name after the change has had time to finish.
    // Looking right after the key would be too early.
    h().stepSeconds(1.2);
    EXPECT_EQ(h().findByName("home") != nullptr, row.goesHome);
    // The flag is shared by all lists, so it is put back before the next row opens its own.
    Management::sharedManagement()->isOverlayOpen = false;
  }
}

TEST_F(ListScreenTest, APageFromTheCacheFillsOneTilePerStepAndTakesThePopupDown) {
  Management::sharedManagement()->isOnline = true;  // so the page has a wait popup
  world_cloud* list = openList<world_cloud>();
  std::vector<std::string> docs;
  for (int i = 0; i < 4; ++i) {
    Picture p;
    p.filename = "step" + std::to_string(i) + "_s.png";
    p.heart = 30 + i;
    writeCachedPicture(p.filename);
    docs.push_back(documentOf(p));
  }
  deliver(list, docs, 4);
  list->showPopup();
  // Each tile comes 0.015 s after its picture and the next one 0.01 s later; the popup goes
  // 0.05 s after the first.
  std::vector<int> shownAt;
  bool popupWentAfterFirst = false;
  for (int frame = 0; frame < 30; ++frame) {
    // The count is taken before the frame is stepped, so the first entry is the state straight
    // after the answer, when no tile may be visible yet.
    shownAt.push_back(static_cast<int>(shownTiles(list).size()));
    if (list->waitPopup == nullptr && shownAt.back() >= 1) popupWentAfterFirst = true;
    h().step();
  }
  EXPECT_EQ(shownAt.front(), 0);
  EXPECT_EQ(shownTiles(list), (std::vector<int>{0, 1, 2, 3}));
  // Tiles follow one another after 0.025 s, which is longer than a frame, so the count may grow by
  // one per frame at most. A jump of two would mean that tiles were shown as a batch.
  for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_LE(shownAt[i] - shownAt[i - 1], 1);
  EXPECT_TRUE(popupWentAfterFirst);
  EXPECT_EQ(list->loadState, 0);
  // Tile 3 has 30 + 3 = 33 hearts, which shows that the records keep their order on the way to the
  // tiles.
  EXPECT_EQ(list->tileHeartLabel[3]->getString(), "33");
  EXPECT_TRUE(list->listScrollView->isTouchEnabled()) << "four tiles keep the scroll";
  EXPECT_FALSE(list->nextButton->isVisible());
}

// The chain's rhythm, in steps of 1 ms: each picture's tile 0.015 s after its picture is there
// and the next picture 0.01 s after the tile, the wait popup down 0.05 s after the first tile;
// in the uploader's list a tile 0.025 s after the one before and every picture together 0.05 s
// after the last.
TEST_F(ListScreenTest, TheChainKeepsItsRhythmAndTheWaitPopupGoesAfterTheFirstTile) {
  // Below zero, so it can't be mistaken for a time; 0 is a valid result and means that the
  // condition held before any step.
  constexpr int kNever = -1;
  // Steps of 1 ms from the answer until `done`, at most `limit`; kNever when it never holds.
  auto msUntil = [&](const std::function<bool()>& done, int limit) {
    // `done` is asked before each step and not stepped past once it holds. The lambdas below rely
    // on this: they raise their own counter just when they answer false, so the counter equals the
    // milliseconds stepped.
    for (int ms = 0; ms <= limit; ++ms) {
      if (done()) return ms;
      h().step();
    }
    return kNever;
  };
  {
    SCOPED_TRACE("world_cloud");
    world_cloud* list = openList<world_cloud>();
    std::vector<std::string> docs;
    for (int i = 0; i < 9; ++i) {
      Picture p;
      p.filename = "beat" + std::to_string(i) + "_s.png";
      writeCachedPicture(p.filename);
      docs.push_back(documentOf(p));
    }
    h().stepSeconds(1.8);  // the list's own search has failed
    // Switched after the wait of 1.8 s, so that only the measured part runs in 1 ms steps. At 60
    // frames a second a delay of 15 ms would be rounded up to a whole frame and miss the tolerance
    // of 3 ms.
    h().director()->setAnimationInterval(0.001);
    deliver(list, docs, 9);
    list->showPopup();
    // Runs on through all tiles and is not reset, so it gives the time since the answer. The ideal
    // values are 15 for tile 0, 40 for tile 1, 65 for tile 2 and 15 + 8 * 25 = 215 for tile 8.
    int at = 0;
    std::vector<int> tileAt;
    int popupGone = kNever;
    int tilesWhenPopupWent = 0;
    for (int tile = 0; tile < 9; ++tile) {
      const int waited = msUntil(
          [&] {
            // Watched inside the tile loop because the popup goes down while tiles are still
            // arriving: at about 15 + 50 = 65 ms, close to the third tile. Looking after the loop
            // would give the time of the last tile instead.
            if (popupGone == kNever && list->waitPopup == nullptr) {
              popupGone = at;
              tilesWhenPopupWent = static_cast<int>(shownTiles(list).size());
            }
            if (static_cast<int>(shownTiles(list).size()) > tile) return true;
            ++at;
            return false;
          },
          200);
      ASSERT_NE(waited, kNever) << "tile " << tile;
      tileAt.push_back(at);
      EXPECT_EQ(static_cast<int>(shownTiles(list).size()), tile + 1) << "one tile at a time";
      EXPECT_NE(list->tilePicture[tile], nullptr) << "the tile shows with its picture";
    }
    // Catches a popup that outlives the last tile. When its time was noted in the loop already,
    // this returns at the first call and leaves popupGone as it is.
    msUntil([&] {
      if (popupGone == kNever && list->waitPopup == nullptr) popupGone = at;
      ++at;
      return popupGone != kNever;
    }, 200);
    EXPECT_NEAR(tileAt[0], 15, 3);
    for (int tile = 1; tile < 9; ++tile) {
      EXPECT_NEAR(tileAt[tile] - tileAt[tile - 1], 25, 3) << "tile " << tile;
    }
    EXPECT_NEAR(popupGone - tileAt[0], 50, 3);
    EXPECT_LT(tilesWhenPopupWent, 9) << "down after the first tile, not the last";
    EXPECT_EQ(list->loadState, 0);
  }
  {
    SCOPED_TRACE("a page of one picture");
    // Back to normal frames for opening and waiting; the 1 ms steps return just before the answer
    // is delivered.
    h().director()->setAnimationInterval(1.0 / 60.0);
    award_cloud* list = openList<award_cloud>();
    Picture p;
    p.filename = "alone_s.png";
    writeCachedPicture(p.filename);
    h().stepSeconds(1.8);
    h().director()->setAnimationInterval(0.001);
    deliver(list, {documentOf(p)}, 1);
    list->showPopup();
    int at = 0;
    ASSERT_NE(msUntil(
                  [&] {
                    if (!shownTiles(list).empty()) return true;
                    ++at;
                    return false;
                  },
                  200),
              kNever);
    const int tile = at;
    // The chain is over here while the popup is still due to go down 50 ms later. Its removal must
    // therefore not depend on a second tile or on loadState, or it would stay up on a page of one.
    EXPECT_EQ(list->loadState, 0) << "its only tile ends the chain";
    ASSERT_NE(msUntil(
                  [&] {
                    if (list->waitPopup == nullptr) return true;
                    ++at;
                    return false;
                  },
                  200),
              kNever)
        << "the wait popup still goes";
    EXPECT_NEAR(at - tile, 50, 3);
  }
  {
    SCOPED_TRACE("user_cloud");
    h().director()->setAnimationInterval(1.0 / 60.0);
    Management::sharedManagement()->selectedUserId = "author";
    GalleryListScreen* list = openListOf(Kind::user_cloud);
    // Names that key no cache file: no transfer, so the steps follow at once.
    std::vector<std::string> docs;
    for (int i = 0; i < 4; ++i) {
      Picture p;
      // The slash makes it no plain file name, so nothing is looked up or fetched and the measured
      // times hold the list's own delays alone.
      p.filename = "no/file" + std::to_string(i);
      docs.push_back(documentOf(p));
    }
    h().stepSeconds(2.1);
    h().director()->setAnimationInterval(0.001);
    deliver(list, docs, 4);
    list->showPopup();
    // No step has been taken since the answer, so the first tile comes within deliver() itself.
    // This is where the uploader's list differs from the others, which wait 15 ms and show a tile
    // together with its picture.
    EXPECT_EQ(shownTiles(list), std::vector<int>{0}) << "the first tile at once, still empty";
    EXPECT_EQ(list->tilePicture[0], nullptr);
    int at = 0;
    std::vector<int> tileAt = {0};
    for (int tile = 1; tile < 4; ++tile) {
      ASSERT_NE(msUntil(
                    [&] {
                      if (static_cast<int>(shownTiles(list).size()) > tile) return true;
                      ++at;
                      return false;
                    },
                    200),
                kNever);
      tileAt.push_back(at);
      // The ideal times are 0, 25, 50 and 75 ms for the tiles and 75 + 50 = 125 ms for all
      // pictures at once. Until then the tiles are empty and the popup stays up.
      EXPECT_NEAR(tileAt[tile] - tileAt[tile - 1], 25, 3) << "tile " << tile;
      EXPECT_EQ(list->tilePicture[0], nullptr) << "no picture before the last tile";
      EXPECT_NE(list->waitPopup, nullptr);
    }
    const int last = at;
    ASSERT_NE(msUntil(
                  [&] {
                    if (list->tilePicture[0]) return true;
                    ++at;
                    return false;
                  },
                  200),
              kNever);
    EXPECT_NEAR(at - last, 50, 3);
    // The names key no file, yet a tile without a usable name still gets a picture object, so the
    // pointer is set for all four.
    for (int tile = 0; tile < 4; ++tile) EXPECT_NE(list->tilePicture[tile], nullptr) << tile;
    EXPECT_EQ(list->waitPopup, nullptr) << "down with the pictures";
    EXPECT_EQ(list->loadState, 0);
  }
}

TEST_F(ListScreenTest, WhatATileShowsOfItsRecord) {
  // A row changes one group of fields of a single record and checks what tile 0 makes of it. A new
  // check needs just a new row; the loop at the end opens a fresh list for it.
  struct Row {
    const char* what;
    std::function<void(Picture&)> set;
    std::function<void(GalleryListScreen*)> check;
  };
  // Two ways of treating bad values are kept apart here. A flag outside 0 to 99 falls back to flag
  // 0, so 100 and -4 give the same picture. An avatar part is moved to the nearest end of its
  // range: 5000 becomes nose 10 and -1 becomes mouth 1.
  const Row rows[] = {
      {"flag 99", [](Picture& p) { p.nation = 99; },
       [](GalleryListScreen* l) {
         EXPECT_EQ(l->tileFlag[0]->getResourceName(), "icon_flag_99.png");
       }},
      {"flag 100 shows flag 0", [](Picture& p) { p.nation = 100; },
       [](GalleryListScreen* l) {
         EXPECT_EQ(l->tileFlag[0]->getResourceName(), "icon_flag_0.png");
       }},
      {"a negative flag shows flag 0", [](Picture& p) { p.nation = -4; },
       [](GalleryListScreen* l) {
         EXPECT_EQ(l->tileFlag[0]->getResourceName(), "icon_flag_0.png");
       }},
      {"avatar parts",
       [](Picture& p) {
         p.profile1 = 7;
         p.profile4 = 11;
       },
       [](GalleryListScreen* l) {
         // The record numbers the parts in its own order: profile1 is the eye and profile4 the
         // face, with nose and mouth as 2 and 3 in the next row. Swapping two of them would still
         // load valid pictures, so it takes a test to notice.
         EXPECT_EQ(l->tileEye[0]->getResourceName(), "eye7.png");
         EXPECT_EQ(l->tileFace[0]->getResourceName(), "face11.png");
       }},
      {"avatar parts out of range are held to it",
       [](Picture& p) {
         p.profile2 = 5000;
         p.profile3 = -1;
       },
       [](GalleryListScreen* l) {
         EXPECT_EQ(l->tileNose[0]->getResourceName(), "nose10.png");
         EXPECT_EQ(l->tileMouth[0]->getResourceName(), "mouth1.png");
       }},
      {"no award, no badge", [](Picture& p) { p.award = "0"; },
       [](GalleryListScreen* l) { EXPECT_TRUE(l->tilePicture[0]->getChildren().empty()); }},
      {"award 7", [](Picture& p) { p.award = "7"; },
       [](GalleryListScreen* l) {
         // The badge is a child of the tile's picture, so it goes away with the picture. Awards 1
         // to 10 name a picture of their own, 11 and above share one, and 0 or less adds no child.
         ASSERT_EQ(l->tilePicture[0]->getChildren().size(), 1u);
         auto* badge = static_cast<engine::Sprite*>(l->tilePicture[0]->getChildren()[0]);
         EXPECT_EQ(badge->getResourceName(), "img/award/prize1_7.png");
         EXPECT_EQ(badge->getPosition(), Vec2(10, 340));
       }},
      {"award 10", [](Picture& p) { p.award = "10"; },
       [](GalleryListScreen* l) {
         ASSERT_EQ(l->tilePicture[0]->getChildren().size(), 1u);
         EXPECT_EQ(
             static_cast<engine::Sprite*>(l->tilePicture[0]->getChildren()[0])->getResourceName(),
             "img/award/prize1_10.png");
       }},
      {"award 11 and above", [](Picture& p) { p.award = "11"; },
       [](GalleryListScreen* l) {
         ASSERT_EQ(l->tilePicture[0]->getChildren().size(), 1u);
         EXPECT_EQ(
             static_cast<engine::Sprite*>(l->tilePicture[0]->getChildren()[0])->getResourceName(),
             "img/award/prize_list.png");
       }},
      {"a negative award, no badge", [](Picture& p) { p.award = "-3"; },
       [](GalleryListScreen* l) { EXPECT_TRUE(l->tilePicture[0]->getChildren().empty()); }},
      {"a 300 x 200 picture covers 170 x 170", [](Picture& p) { p.height = 200; },
       [](GalleryListScreen* l) {
         // Width and height are scaled apart, so the picture fills the square and its proportions
         // are not kept: 170 / 300 = 0.5667 and 170 / 200 = 0.85.
         EXPECT_NEAR(l->tilePicture[0]->getScaleX(), 0.5667f, 1e-3);
         EXPECT_NEAR(l->tilePicture[0]->getScaleY(), 0.85f, 1e-3);
         EXPECT_EQ(l->tilePicture[0]->getPosition(), l->tileButton[0]->getPosition() + Vec2(0, 30));
         EXPECT_EQ(l->tilePicture[0]->getLocalZOrder(), 10);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    searches.clear();
    GalleryListScreen* list = openListOf(Kind::award_cloud);
    cachedPage(list, 1, [&](int, Picture& p) { row.set(p); });
    // Checked before the row's own test, because those lambdas go through tilePicture[0] without
    // looking. A false tileError shows that the tile holds the real picture and not the blank one.
    ASSERT_NE(list->tilePicture[0], nullptr);
    EXPECT_FALSE(list->tileError[0]);
    row.check(list);
  }
}

TEST_F(ListScreenTest, ANameThatIsNoPlainFileNameFetchesNothingAndShowsTheBlankPicture) {
  // Covers an empty name, path separators of both kinds, the two directory names, control
  // characters and a very long name. The name with a zero byte is built with its length, 7, since
  // the string would otherwise end after the first letter.
  const std::string names[] = {"",
                               "a/b.png",
                               "..",
                               ".",
                               "a\\b.png",
                               std::string("a\0b.png", 7),
                               "tab\tname.png",
                               std::string(256, 'x')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size() > 20 ? "256 bytes" : name);
    searches.clear();
    GalleryListScreen* list = openListOf(Kind::world_cloud);
    // Tile 1 keeps its good name as a control: a bad neighbour must not stop the chain. Page 3
    // would open a story page on a tap, so the silence checked below comes from the blank tile and
    // not from the page number.
    cachedPage(list, 2, [&](int i, Picture& p) {
      if (i == 0) p.filename = name;
      p.pageIdx = 3;
    });
    ASSERT_EQ(shownTiles(list), (std::vector<int>{0, 1}));
    EXPECT_EQ(list->tilePicture[0]->getResourceName(), "img/dummy/blank.png");
    EXPECT_TRUE(list->tileError[0]);
    EXPECT_FALSE(list->tileError[1]);
    // The directory holds the control's file and nothing else, so the bad name was neither fetched
    // nor written under some other name.
    EXPECT_EQ(tempFiles(), (std::set<std::string>{"cached1_s.png"}));
    h().clearAudio();
    tapTile(list, 0);
    EXPECT_TRUE(h().audioCalls().empty()) << "a blank tile takes no tap";
    EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
    // Empties the cache again, so that the file found in the next round is one written in that
    // round.
    std::filesystem::remove(tempPath("cached1_s.png"));
  }
}

TEST_F(ListScreenTest, TheScrollStopsAtTheEndOfShortPages) {
  struct Row {
    Kind kind;
    int tiles;
    bool scrolls;
  };
  // Three tiles fill one row and need no scrolling, the fourth starts a second row. The limit is
  // tested on both sides for world_cloud and user_cloud.
  for (const Row& row : {Row{Kind::world_cloud, 3, false}, Row{Kind::world_cloud, 4, true},
                         Row{Kind::my_cloud, 1, false}, Row{Kind::user_cloud, 3, false},
                         Row{Kind::user_cloud, 4, true}}) {
    searches.clear();
    Management::sharedManagement()->selectedUserId = "someone";
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(std::string(list->listName()) + " " + std::to_string(row.tiles));
    cachedPage(list, row.tiles);
    EXPECT_EQ(static_cast<int>(shownTiles(list).size()), row.tiles);
    EXPECT_EQ(list->listScrollView->isTouchEnabled(), row.scrolls);
  }
}

TEST_F(ListScreenTest, AnAnswerShortOfItsCountStillEndsItsPage) {
  struct Row {
    int documents;
    double count;
  };
  // The count is the server's total and may promise more than the answer holds. Two of five must
  // end after two tiles; none of twelve must end at once, although a total above nine would
  // otherwise call for a next page.
  for (const Row& row : {Row{2, 5}, Row{0, 12}, Row{0, 0}}) {
    SCOPED_TRACE(std::to_string(row.documents) + " of " + std::to_string(row.count));
    searches.clear();
    GalleryListScreen* list = openListOf(Kind::world_cloud);
    h().stepSeconds(1.8);
    // The list's own search has to be over first. Otherwise its late failure could take the popup
    // down and set loadState to 0, and the test would pass without the delivered answer doing
    // anything.
    pumpUntil([&] { return list->loadState == 0; });
    list->showPopup();
    std::vector<std::string> docs;
    for (int i = 0; i < row.documents; ++i) {
      writeCachedPicture("short" + std::to_string(i) + ".png");
      Picture p;
      p.filename = "short" + std::to_string(i) + ".png";
      docs.push_back(documentOf(p));
    }
    deliver(list, docs, row.count);
    pumpFrames(30);
    EXPECT_EQ(static_cast<int>(shownTiles(list).size()), row.documents);
    EXPECT_EQ(list->waitPopup, nullptr) << "the popup does not stay up";
    EXPECT_EQ(h().findFirst<popup_auto>(), nullptr);
    EXPECT_EQ(list->loadState, 0);
    EXPECT_FALSE(list->nextButton->isVisible());
  }
}

// The record's page number chooses what opens: 0 and below the detail view, 1 to 19 the story
// page, 20 nothing. The rows sit on both sides of these limits.
TEST_F(ListScreenTest, ATileTapOpensTheDetailViewOrTheStoryPageOrNothing) {
  struct Row {
    int pageIdx;
    const char* opens;  // "view", "page" or nothing
  };
  for (const Row& row :
       {Row{0, "view"}, Row{-2, "view"}, Row{1, "page"}, Row{19, "page"}, Row{20, nullptr}}) {
    SCOPED_TRACE(row.pageIdx);
    searches.clear();
    // Emptied so that the later check proves the tap itself stored the uploader. In the row that
    // opens nothing it has to stay empty.
    Management::sharedManagement()->selectedUserId.clear();
    world_cloud* list = openList<world_cloud>();
    cachedPage(list, 4, [&](int i, Picture& p) {
      p.pageIdx = row.pageIdx;
      p.userid = "author-" + std::to_string(i);
      p.week = "201611";
      p.award = "4";
    });
    h().clearAudio();
    // Position 4 holds no record of this page of four: nothing opens.
    list->callBackContents(list->tileButton[4]->getChildren()[0]);
    EXPECT_TRUE(h().audioCalls().empty());
    EXPECT_EQ(h().findFirst<cloud_obj_view>(), nullptr);
    EXPECT_EQ(page_frame::openPage(), nullptr);
    tapTile(list, 1);
    const std::string opens = row.opens ? row.opens : "";
    EXPECT_EQ(popPlayed(), !opens.empty());
    EXPECT_EQ(Management::sharedManagement()->selectedUserId, opens.empty() ? "" : "author-1");
    cloud_obj_view* view = h().findFirst<cloud_obj_view>();
    EXPECT_EQ(view != nullptr, opens == "view");
    page_frame* page = page_frame::openPage();
    EXPECT_EQ(page != nullptr, opens == "page");
    EXPECT_EQ(Management::sharedManagement()->isOverlayOpen, opens == "page");
    // Only the story page stops the list's scrolling; under the detail view it stays on. The
    // overlay flag follows the same split.
    EXPECT_EQ(list->listScrollView->isTouchEnabled(), opens != "page");
    if (view) {
      EXPECT_EQ(view->filename, "cached1_s.png");
      EXPECT_EQ(view->tileIndex, 1);
      EXPECT_EQ(view->heart, 11);
      EXPECT_EQ(view->isOwnPicture, 0);
      // Taken down by the test so that the next row starts without it and findFirst() can't find
      // the old view.
      view->dismiss();
    }
    if (page) {
      EXPECT_EQ(page->pageNumber(), row.pageIdx);
      EXPECT_EQ(page->getParent(), list);
      EXPECT_EQ(page->getLocalZOrder(), 200);
      EXPECT_GT(page->getPosition().y, 700.f) << "it drops in from above";
      // Fifteen frames are 0.25 s, half of the move. A steady drop from 768 would be at 384 by
      // then; a bounce has come much further, to about 180, which is what the two bounds tell
      // apart.
      h().step(15);
      EXPECT_GT(page->getPosition().y, 100.f) << "half way through its 0.5 s bounce";
      EXPECT_LT(page->getPosition().y, 260.f);
      // Brings the total to 0.7 s, past the end of the 0.5 s move, so the page must rest exactly
      // at the origin.
      h().stepSeconds(0.45);
      EXPECT_EQ(page->getPosition(), Vec2(0, 0));
      Management* m = Management::sharedManagement();
      EXPECT_EQ(m->openMode, 2);
      EXPECT_EQ(m->pageIdx, row.pageIdx);
      EXPECT_EQ(m->cloudFileName, "cached1_s.png");
      page_ui_cloud* overlay = page_ui_cloud::sharedpage_ui_cloud();
      ASSERT_NE(overlay, nullptr);
      EXPECT_EQ(overlay->filename, "cached1_s.png");
      EXPECT_EQ(overlay->userid, "author-1");
      EXPECT_EQ(overlay->award, "4");
      EXPECT_EQ(overlay->week, "201611");
      EXPECT_EQ(overlay->tileIndex, 1);
      EXPECT_NE(overlay->heartButton, nullptr) << "createLike() built the full overlay";
      EXPECT_TRUE(overlay->authorMenu->isEnabled());
      // While the page is open the tiles take no taps.
      h().clearAudio();
      // Tile 0 holds a valid record, so it is the open page alone that makes this tap do nothing.
      list->callBackContents(list->tileButton[0]->getChildren()[0]);
      EXPECT_FALSE(popPlayed());
      page->callBackClose(page->closeItem);
      EXPECT_FALSE(m->isOverlayOpen);
      EXPECT_TRUE(list->listScrollView->isTouchEnabled()) << "the close gave the scroll back";
    }
  }
}

TEST_F(ListScreenTest, AnOwnPictureOpensWithTheTrashButtonAndTheDateOnly) {
  my_cloud* list = openList<my_cloud>();
  cachedPage(list, 2, [](int i, Picture& p) {
    // One picture for each way of opening: tile 0 leads to the detail view, tile 1 to story page
    // 5. Both must recognise the picture as the child's own.
    p.pageIdx = i == 0 ? 0 : 5;
    p.userid = "this-device";
    p.award = "2";
  });
  tapTile(list, 0);
  cloud_obj_view* view = h().findFirst<cloud_obj_view>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isOwnPicture, 1);
  EXPECT_NE(view->trashItem, nullptr);
  EXPECT_EQ(view->heartItem, nullptr);
  EXPECT_EQ(view->avatarItem, nullptr);
  view->dismiss();
  tapTile(list, 1);
  page_ui_cloud* overlay = page_ui_cloud::sharedpage_ui_cloud();
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->trashButton, nullptr);
  EXPECT_EQ(overlay->trashButton->getParent()->getPosition(), Vec2(954, 713));
  EXPECT_EQ(overlay->heartButton, nullptr) << "CreatDate() builds no heart button";
  EXPECT_EQ(overlay->authorButton, nullptr);
  ASSERT_NE(overlay->dateLabel, nullptr);
  engine::Node* award = nullptr;  // the overlay's award button, not a tile's badge
  // Both tiles carry award 2 and show the same picture as badges, so the search returns several
  // sprites. Climbing from each to the root picks the one that lies in the overlay.
  for (engine::Node* badge : h().findAllByPicture("img/award/prize1_2.png")) {
    for (engine::Node* up = badge; up; up = up->getParent()) {
      if (up == overlay) award = badge;
    }
  }
  ASSERT_NE(award, nullptr);
  // A snapshot of an own picture leaves out the trash button and the date, not the award.
  overlay->hiddenUI();
  EXPECT_FALSE(overlay->trashButton->isVisible());
  EXPECT_FALSE(overlay->dateLabel->isVisible());
  EXPECT_TRUE(award->getParent()->isVisible());
  overlay->showUI();
  EXPECT_TRUE(overlay->trashButton->isVisible());
  EXPECT_TRUE(overlay->dateLabel->isVisible());
  EXPECT_EQ(Management::sharedManagement()->selectedUserId, "") << "my_cloud keeps the uploader";
}

TEST_F(ListScreenTest, TheUploadersListSlidesOverTheListAndItsCloseGivesItBack) {
  world_cloud* list = openList<world_cloud>();
  cachedPage(list, 2, [](int, Picture& p) { p.pageIdx = 0; });
  // Set before opening, since the uploader's list takes no argument and works with the shared
  // selectedUserId.
  Management::sharedManagement()->selectedUserId = "author";
  list->openUserlist();
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
  user_cloud* user = user_cloud::shareduser_cloud();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->getParent(), list);
  EXPECT_EQ(user->getLocalZOrder(), 300);
  EXPECT_EQ(user->getPosition(), Vec2(0, 768)) << "it slides in from above";
  h().step(15);
  // The same bounce as the story page's: half way through it is near 180, not at 384.
  EXPECT_GT(user->getPosition().y, 100.f) << "half way through its 0.5 s bounce";
  EXPECT_LT(user->getPosition().y, 260.f);
  h().stepSeconds(0.45);
  EXPECT_EQ(user->getPosition(), Vec2(0, 0));
  // The list beneath is held still while it is covered, or a drag would move both.
  EXPECT_FALSE(list->listScrollView->isTouchEnabled());
  // The tiles beneath take no taps while it is up.
  h().clearAudio();
  list->callBackContents(list->tileButton[0]->getChildren()[0]);
  EXPECT_FALSE(popPlayed());
  EXPECT_EQ(h().findFirst<cloud_obj_view>(), nullptr);
  // A story page opened from the uploader's list lies in it, and its close lets only that list
  // scroll again: the list beneath stays still.
  cachedPage(user, 1, [](int, Picture& p) { p.pageIdx = 3; });
  tapTile(user, 0);
  page_frame* page = page_frame::openPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getParent(), user);
  EXPECT_FALSE(user->listScrollView->isTouchEnabled());
  page->callBackClose(page->closeItem);
  EXPECT_TRUE(user->listScrollView->isTouchEnabled());
  EXPECT_FALSE(list->listScrollView->isTouchEnabled());
  // Raised by hand to show that closing the uploader's list lowers the flag itself. Left up, it
  // would block the buttons of the list beneath.
  Management::sharedManagement()->isOverlayOpen = true;
  h().clearLog();
  h().clearAudio();
  // The close has to work without a sender. `user` must not be touched after this line, because
  // the list takes itself down.
  user->callBackHome(nullptr);
  EXPECT_EQ(user_cloud::shareduser_cloud(), nullptr);
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
  EXPECT_TRUE(list->listScrollView->isTouchEnabled());
  EXPECT_TRUE(popPlayed());
  // With the uploader's list open again, one back key closes it and the list beneath acts on
  // the same key: the child lands on the home screen.
  list->openUserlist();
  h().step();
  h().sendKeyReleased(6);
  h().stepSeconds(1.3);
  EXPECT_NE(h().findByName("home"), nullptr);
}

TEST_F(ListScreenTest, ResetHeartAndDeleteFileKeepToTheRecordsOfThePage) {
  for (Kind kind : {Kind::world_cloud, Kind::award_cloud, Kind::user_cloud}) {
    searches.clear();
    Management::sharedManagement()->selectedUserId = "author";
    GalleryListScreen* list = openListOf(kind);
    SCOPED_TRACE(list->listName());
    cachedPage(list, 9);
    list->resetHeart(3, 12);
    EXPECT_EQ(list->tileHeartLabel[3]->getString(), "12");
    EXPECT_EQ(list->array_heart[3], 12);
    // None of these names a tile, and the call must leave quietly instead of writing outside the
    // nine entries.
    for (int bad : {-1, 9, 100}) list->resetHeart(bad, 77);
  }
  searches.clear();
  world_cloud* world = openList<world_cloud>();
  cachedPage(world, 4);
  // Position 7 is a valid tile but has no record on a page of four, so the limit is the number of
  // records and not the number of tiles. The label keeps its initial 0.
  world->resetHeart(7, 5);
  EXPECT_EQ(world->tileHeartLabel[7]->getString(), "0");

  struct Row {
    int total;
    bool nextShown;
  };
  for (const Row& row : {Row{9, false}, Row{10, true}}) {
    searches.clear();
    my_cloud* own = openList<my_cloud>();
    cachedPage(own, 9);
    // Total and next button are set by hand to stage the two cases. With 10 pictures one is left
    // for the next page after the deletion, so the button stays; with 9 there is nothing beyond
    // this page and it must go.
    own->totalRecord = row.total;
    own->nextButton->setVisible(true);
    own->deleteFile(4);
    EXPECT_EQ(own->totalRecord, row.total - 1);
    EXPECT_FALSE(own->tileButton[4]->isVisible());
    EXPECT_FALSE(own->tilePicture[4]->isVisible());
    EXPECT_TRUE(own->tileButton[3]->isVisible());
    EXPECT_EQ(own->nextButton->isVisible(), row.nextShown);
    // Nine is one past the last position. The total must not drop, or a deletion that never
    // happened would be counted.
    own->deleteFile(9);
    EXPECT_EQ(own->totalRecord, row.total - 1);
  }
}

// Needs no list or fixture, as weekBase() is static and depends on the clock alone.
TEST(WeekBase, TheHeartsOrderSelectsTheLocalWeek) {
  struct Row {
    int year, month, day;
    int base;
  };
  // The rows fit year * 100 plus the full weeks since 1 January, whatever the weekday. 7 January
  // is 6 days on, so week 0; 8 January is 7 days on, so week 1. 15 March 2016 is 74 days on, and
  // 74 / 7 gives 10. The last day of the year reaches week 52.
  const Row rows[] = {{2016, 1, 1, 201600},  {2016, 1, 7, 201600},   {2016, 1, 8, 201601},
                      {2016, 3, 15, 201610}, {2016, 12, 31, 201652}, {2017, 12, 31, 201752}};
  for (const Row& row : rows) {
    // A harness takes its start time from the options, so a new one is made for each date and goes
    // away at the end of the round.
    engine::testing::HarnessOptions options;
    options.clockSeconds = engine::testing::Harness::unixTime(row.year, row.month, row.day);
    engine::testing::Harness h(options);
    EXPECT_EQ(GalleryListScreen::weekBase(), row.base) << row.month << "/" << row.day;
  }
}

}  // namespace
