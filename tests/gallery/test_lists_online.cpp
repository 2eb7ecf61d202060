// The five lists against the stand-in over HTTPS with the real cloud client, seeded through the
// service's own interface: what each searches, which pictures it shows and caches, how it pages
// on, what its order and sister-list buttons do, and what it shows offline.

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "GalleryTestSupport.h"
#include "cloud/CloudSettings.h"
#include "core/Management.h"
#include "core/ScrollMenu.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "gallery/award_cloud.h"
#include "gallery/my_cloud.h"
#include "gallery/my_scrap.h"
#include "gallery/user_cloud.h"
#include "gallery/world_cloud.h"

namespace {

using gallerytest::GalleryTest;
using gallerytest::Picture;
using Kind = GalleryList::Kind;
using Search = GalleryListScreen::Search;

// Text of the one-condition search that the date order of world_cloud sends. The tests compare
// queries as whole strings, so key order and spacing count as much as the meaning.
const std::string kDateQuery = R"([{"key":"fileDate","value":"-1","operator":"$ne"}])";

// Builds one condition by plain joining, with no escaping, so the arguments must hold no quotes or
// backslashes. The value is written as a JSON string even where it is a number, as in
// "value":"-1".
std::string condition(const std::string& key, const std::string& value, const std::string& op) {
  return R"({"key":")" + key + R"(","value":")" + value + R"(","operator":")" + op + R"("})";
}
// Puts the operator between the two conditions as an array element of its own: A, "$and", B
// becomes [A,{"compoundOpt":"$and"},B]. It adds the outer brackets, which a lone condition has to
// bring itself.
std::string compound(const std::string& a, const std::string& op, const std::string& b) {
  return "[" + a + R"(,{"compoundOpt":")" + op + R"("},)" + b + "]";
}

class ListOnlineTest : public GalleryTest {
 protected:
  ListOnlineTest() { goOnline(); }
  // The file names of the page on show, in tile order.
  static std::vector<std::string> shownNames(const GalleryListScreen* list) {
    std::vector<std::string> out;
    // shownTiles yields indices into the list's parallel arrays, so the same index serves
    // array_filename, tileError and tilePicture.
    for (int i : shownTiles(list)) out.push_back(list->array_filename[i]);
    return out;
  }
  // Finds a button by its image: the sprite's parent has to be the menu item. The result is null
  // when no sprite has that picture or its parent is of another type.
  engine::MenuItem* buttonOf(const std::string& picture) {
    engine::Node* sprite = h().findByPicture(picture);
    return sprite ? dynamic_cast<engine::MenuItem*>(sprite->getParent()) : nullptr;
  }
  // The assertion makes this a void helper: on failure it leaves only tapNext, not the test that
  // called it.
  void tapNext(GalleryListScreen* list) {
    ASSERT_TRUE(list->nextButton->isVisible());
    // nextButton is the menu and its first child is the item to press. Activating the item runs
    // its action without a touch passing through the scene.
    auto* item = static_cast<engine::MenuItem*>(list->nextButton->getChildren()[0]);
    item->activate();
  }
};

// One set of records serves all five lists, so each row also proves that the pictures belonging to
// the other lists are left out.
TEST_F(ListOnlineTest, EachListSearchesItsPicturesAndShowsAndCachesThem) {
  struct Row {
    Kind kind;
    std::string collection;
    std::string query;
    std::string orderKey;
    std::vector<std::string> shown;  // newest first
  };
  // Seeded oldest first: two of this device, three of "author", one of "other" with award 11.
  std::vector<Picture> pictures;
  // Upload dates deliberately disagree with the storing order: c_s.png is stored after b_s.png but
  // has an earlier fileDate. For "author", storing order would give f, c, b, while fileDate gives
  // f, b, c. The awards cover empty, "0" and above zero, and only the last kind belongs in the
  // award list.
  const struct {
    const char* name;
    const char* owner;
    const char* award;
    std::int64_t date;
  } store[] = {{"a_s.png", "this-device", "0", 1603101000}, {"b_s.png", "author", "3", 1603111000},
               {"c_s.png", "author", "0", 1603091000},      {"d_s.png", "other", "11", 1603121000},
               {"e_s.png", "this-device", "2", 1603131000}, {"f_s.png", "author", "", 1603141000}};
  // Seeding order matters, since the rows ordered by _$createdAt expect the last one stored to
  // come first.
  for (const auto& s : store) {
    Picture p;
    p.filename = s.name;
    p.userid = s.owner;
    p.award = s.award;
    p.fileDate = s.date;
    pictures.push_back(seed(p));
  }
  // This device gave hearts to b and d; another device to c.
  seedScrap(pictures[1], "this-device");
  // A heart from another device must not bring c_s.png into my_scrap, whose row expects only d and
  // b.
  seedScrap(pictures[2], "someone-else");
  seedScrap(pictures[3], "this-device");
  // Set before any list opens, because user_cloud builds its query from this id.
  Management::sharedManagement()->selectedUserId = "author";

  const std::string mine = compound(condition("userid", "this-device", "$eq"), "$or",
                                    condition("fileDate", "-1", "$gt"));
  const Row rows[] = {
      {Kind::world_cloud,
       "obj",
       kDateQuery,
       "_$createdAt",
       {"f_s.png", "e_s.png", "d_s.png", "c_s.png", "b_s.png", "a_s.png"}},
      {Kind::award_cloud,
       "obj",
       compound(condition("fileDate", "-1", "$ne"), "$and", condition("award", "0", "$gt")),
       "_$createdAt",
       {"e_s.png", "d_s.png", "b_s.png"}},
      {Kind::my_scrap,
       "scrap",
       "[" + condition("voteid", "this-device", "$eq") + "]",
       "_$createdAt",
       {"d_s.png", "b_s.png"}},
      {Kind::my_cloud, "obj", mine, "_$createdAt", {"e_s.png", "a_s.png"}},
      // Newest by the upload time, not by when it was stored.
      {Kind::user_cloud,
       "obj",
       compound(condition("userid", "author", "$eq"), "$or", condition("fileDate", "-1", "$gt")),
       "fileDate",
       {"f_s.png", "b_s.png", "c_s.png"}},
  };
  for (const Row& row : rows) {
    // Emptied for each list, so that exactly one entry afterwards means this list searched once.
    searches.clear();
    // Files cached by the list before would spoil the exact comparison below: world_cloud leaves
    // six, while award_cloud may have only three. The folder itself goes as well, so it is made
    // again.
    std::filesystem::remove_all(h().writablePath() + "temp");
    std::filesystem::create_directories(h().writablePath() + "temp");
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(list->listName());
    ASSERT_TRUE(waitForPage(list));
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].collection, row.collection);
    EXPECT_EQ(searches[0].query, row.query);
    EXPECT_EQ(searches[0].orderKey, row.orderKey);
    EXPECT_EQ(shownNames(list), row.shown);
    EXPECT_EQ(list->totalRecord, static_cast<int>(row.shown.size()));
    // A set, because the cache has no order while the row's names run newest first. Equality also
    // catches a file that should not have been fetched.
    const std::set<std::string> cached(row.shown.begin(), row.shown.end());
    EXPECT_EQ(tempFiles(), cached);
    for (int i : shownTiles(list)) {
      EXPECT_FALSE(list->tileError[i]);
      // A tile without an error could still be showing the placeholder, so the picture's resource
      // is checked as well.
      EXPECT_NE(list->tilePicture[i]->getResourceName(), "img/dummy/blank.png");
    }
    // The offline sprite may be null, so it is tested before use.
    EXPECT_FALSE(list->offlineSprite && list->offlineSprite->isVisible());
    // The largest row has six pictures, fewer than the nine of a page, so there is nothing to page
    // to.
    EXPECT_FALSE(list->nextButton->isVisible());
  }
}

TEST_F(ListOnlineTest, TheHeartedListShowsTheCountOfItsHeartRecord) {
  Picture p;
  p.filename = "hearted_s.png";
  p.heart = 40;
  // The stored record keeps 40 hearts. Only the local copy is changed to 6 before it goes into the
  // heart record, so the label tells which of the two the list read.
  p = seed(p);
  p.heart = 6;  // the count when this device's heart was recorded
  seedScrap(p, "this-device");
  my_scrap* list = openList<my_scrap>();
  ASSERT_TRUE(waitForPage(list));
  ASSERT_EQ(shownTiles(list), std::vector<int>{0});
  EXPECT_EQ(list->tileHeartLabel[0]->getString(), "6");
}

// One paging case: the sizes in pages add up to records, as 12 gives 9 and 3.
struct PagingRow {
  int records;
  std::vector<int> pages;  // the size of each page, in turn
};

class PagingTest : public ListOnlineTest, public ::testing::WithParamInterface<PagingRow> {};

TEST_P(PagingTest, PagesOfNineAndTheLastOfWhatIsLeft) {
  const PagingRow& row = GetParam();
  seedMany("p", row.records);
  world_cloud* list = openList<world_cloud>();
  ASSERT_TRUE(waitForPage(list));
  EXPECT_EQ(list->pageEnd, (row.records - 1) / 9);
  for (size_t page = 0; page < row.pages.size(); ++page) {
    SCOPED_TRACE(page);
    if (page > 0) {
      h().clearLog();
      list->listScrollView->setContentOffset(engine::Vec2(0, -300));  // scrolled down a way
      tapNext(list);
      // The page about to go is taken away at once, and the wait popup covers the list.
      EXPECT_FALSE(list->nextButton->isVisible());
      EXPECT_NE(list->waitPopup, nullptr);
      EXPECT_TRUE(shownTiles(list).empty());
      EXPECT_EQ(list->listScrollView->getContentOffset(), engine::Vec2(0, 768 - 1700))
          << "back at the top";
      ASSERT_TRUE(waitForPage(list));
      EXPECT_TRUE(h().logContains("nextPage byDay [" + std::to_string(row.pages[page]) +
                                  "], offset [" + std::to_string(9 * page) + "]"));
    }
    ASSERT_EQ(searches.size(), page + 1);
    EXPECT_EQ(searches[page].max, page == 0 ? 9 : row.pages[page]);
    EXPECT_EQ(searches[page].offset, static_cast<int>(9 * page));
    EXPECT_EQ(static_cast<int>(shownTiles(list).size()), row.pages[page]);
    EXPECT_EQ(list->currentpage, static_cast<int>(page));
    EXPECT_EQ(list->nextButton->isVisible(), page + 1 < row.pages.size());
    // Only this page's pictures lie in the list.
    int pictures = 0;
    for (engine::Node* child : list->listContainer->getChildren()) {
      pictures += dynamic_cast<engine::Sprite*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(pictures, row.pages[page]);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, PagingTest,
                         ::testing::Values(PagingRow{9, {9}}, PagingRow{10, {9, 1}},
                                           PagingRow{12, {9, 3}}, PagingRow{18, {9, 9}},
                                           PagingRow{28, {9, 9, 9, 1}}));

TEST_F(ListOnlineTest, TheNextPageTakesOrLeavesTheScrollByList) {
  struct Row {
    Kind kind;
    bool online;          // Management::isOnline
    bool scrollsAfter;    // the second page, of five tiles, can be scrolled
  };
  // 14 pictures: a second page of five, more than the three after which a page stops the scroll.
  seedMany("mine", 14, [](int, Picture& p) { p.userid = "this-device"; });
  Management::sharedManagement()->selectedUserId = "this-device";
  for (const Row& row : {Row{Kind::world_cloud, true, true}, Row{Kind::my_cloud, true, false},
                         Row{Kind::user_cloud, false, true}}) {
    searches.clear();
    Management::sharedManagement()->isOnline = row.online;
    h().clearLog();
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(list->listName());
    ASSERT_TRUE(waitForPage(list));
    // Offline the uploader's list still puts up its popup for the first page, not the next.
    EXPECT_TRUE(h().logContains("popup_auto::create()"));
    ASSERT_EQ(shownTiles(list).size(), 9u);
    EXPECT_TRUE(list->listScrollView->isTouchEnabled());
    tapNext(list);
    EXPECT_EQ(list->waitPopup != nullptr, row.online);
    ASSERT_TRUE(waitForPage(list));
    ASSERT_EQ(shownTiles(list).size(), 5u);
    EXPECT_EQ(list->listScrollView->isTouchEnabled(), row.scrollsAfter);
    if (row.kind != Kind::my_cloud) continue;
    // The own-pictures tab loads page 0 again, and it scrolls.
    list->callBackorderday(nullptr);
    ASSERT_TRUE(waitForPage(list));
    EXPECT_EQ(list->currentpage, 0);
    EXPECT_EQ(shownTiles(list).size(), 9u);
    EXPECT_TRUE(list->listScrollView->isTouchEnabled());
  }
}

TEST_F(ListOnlineTest, AnAnswerHidesTheOfflinePictureAlsoAfterAFailedSignIn) {
  // The title scene could not sign in, but the service answers the list.
  Management::sharedManagement()->isOnline = false;
  Picture p;
  p.filename = "shown_s.png";
  p.userid = "this-device";
  p.award = "5";
  p = seed(p);
  seedScrap(p, "this-device");
  for (Kind kind : {Kind::world_cloud, Kind::award_cloud, Kind::my_scrap, Kind::my_cloud}) {
    searches.clear();
    h().clearLog();
    GalleryListScreen* list = openListOf(kind);
    SCOPED_TRACE(list->listName());
    h().stepSeconds(0.3);
    ASSERT_NE(list->offlineSprite, nullptr);
    EXPECT_TRUE(list->offlineSprite->isVisible());
    ASSERT_TRUE(waitForPage(list));
    EXPECT_EQ(shownTiles(list), std::vector<int>{0});
    EXPECT_FALSE(list->offlineSprite->isVisible());
    EXPECT_FALSE(h().logContains("popup_auto::create()")) << "no wait popup while not signed in";
  }
}

// Ten records make pages of nine and one. After a delete the total is nine, so a next page at
// offset 9 would have 9 - 9 = 0 records to ask for.
TEST_F(ListOnlineTest, AfterADeleteNoSearchAsksForAnEmptyPage) {
  seedMany("mine_", 10, [](int, Picture& p) { p.userid = "this-device"; });
  my_cloud* list = openList<my_cloud>();
  ASSERT_TRUE(waitForPage(list));
  ASSERT_TRUE(list->nextButton->isVisible());
  // One picture of the first page went: nine are left, all on this page.
  list->deleteFile(2);
  ASSERT_EQ(list->totalRecord, 9);
  // The delete leaves the button up; it is the tap that finds nothing left and hides it.
  ASSERT_TRUE(list->nextButton->isVisible());
  h().clearLog();
  tapNext(list);
  // No page is expected to arrive, so a fixed number of frames gives an unwanted search time to
  // show up.
  pumpFrames(30);
  ASSERT_EQ(searches.size(), 1u) << "no search for max 0";
  EXPECT_FALSE(list->nextButton->isVisible());
  EXPECT_EQ(list->currentpage, 0);
  // Nine tiles less the deleted one. The tenth record still counts in totalRecord but has no tile.
  EXPECT_EQ(shownTiles(list).size(), 8u) << "the page stays as it was";
  for (const Search& s : searches) EXPECT_GE(s.max, 1);
}

// The pictures of the weeks before and after have the most hearts, 50 and 70, so if the week
// limits let them through they would head the list.
TEST_F(ListOnlineTest, TheHeartsOrderOfTheWeekAndBackToTheDates) {
  // This week's pictures are those of week 201611 (15 March 2016 is in it).
  const struct {
    const char* name;
    const char* week;
    int heart;
  } store[] = {{"w1_s.png", "201611", 3},
               {"w2_s.png", "201611", 9},
               {"old_s.png", "201610", 50},
               {"w3_s.png", "201611", 5},
               {"next_s.png", "201612", 70}};
  for (const auto& s : store) {
    Picture p;
    p.filename = s.name;
    p.week = s.week;
    p.heart = s.heart;
    seed(p);
  }
  world_cloud* list = openList<world_cloud>();
  ASSERT_TRUE(waitForPage(list));
  EXPECT_EQ(shownNames(list).size(), 5u);
  h().clearLog();
  buttonOf("img/btn/btn_heart.png")->activate();
  ASSERT_TRUE(waitForPage(list));
  ASSERT_EQ(searches.size(), 2u);
  // Both limits are exclusive: below 201612 and above 201610 leaves 201611 alone.
  EXPECT_EQ(searches[1].query, compound(condition("week", "201612", "$lt"), "$and",
                                        condition("week", "201610", "$gt")));
  EXPECT_EQ(searches[1].orderKey, "heart");
  EXPECT_TRUE(h().logContains("week 201610"));
  EXPECT_EQ(list->orderMode, 1);
  EXPECT_EQ(shownNames(list), (std::vector<std::string>{"w2_s.png", "w3_s.png", "w1_s.png"}));
  buttonOf("img/btn/list_btn_new.png")->activate();
  ASSERT_TRUE(waitForPage(list));
  EXPECT_EQ(searches[2].query, kDateQuery);
  EXPECT_EQ(list->orderMode, 0);
  // All five are back, including the two from other weeks, so the week limit does not outlast the
  // hearts order.
  EXPECT_EQ(shownNames(list).size(), 5u);
}

TEST_F(ListOnlineTest, TheHeartsOrderPagesOnInItsWeekFromItsFirstPage) {
  // Twelve pictures of this week (201611), hearts 100 to 111, and older and newer ones.
  seedMany("week", 12, [](int i, Picture& p) { p.heart = 100 + i; });
  seedMany("other", 3, [](int i, Picture& p) {
    p.heart = 500 + i;
    p.week = i == 0 ? "201612" : "201610";
  });
  world_cloud* list = openList<world_cloud>();
  ASSERT_TRUE(waitForPage(list));
  tapNext(list);  // the second page by date
  ASSERT_TRUE(waitForPage(list));
  ASSERT_EQ(list->currentpage, 1);
  buttonOf("img/btn/btn_heart.png")->activate();
  ASSERT_TRUE(waitForPage(list));
  EXPECT_EQ(list->currentpage, 0);
  EXPECT_EQ(searches.back().offset, 0);
  EXPECT_EQ(list->array_heart.front(), 111);
  ASSERT_TRUE(list->nextButton->isVisible()) << "12 of this week: a second page";
  h().clearLog();
  tapNext(list);
  ASSERT_TRUE(waitForPage(list));
  const Search& next = searches.back();
  EXPECT_EQ(next.query, compound(condition("week", "201612", "$lt"), "$and",
                                 condition("week", "201610", "$gt")));
  EXPECT_EQ(next.orderKey, "heart");
  EXPECT_EQ(next.max, 3);
  EXPECT_EQ(next.offset, 9);
  EXPECT_TRUE(h().logContains("nextPage byHeart max[3], offset [9] page[1]"));
  EXPECT_TRUE(h().logContains("week 201610"));
  EXPECT_EQ(list->array_heart, (std::vector<int>{102, 101, 100}));
  EXPECT_FALSE(list->nextButton->isVisible());
}

TEST_F(ListOnlineTest, TheOrderButtonsWaitForTheChainAndTheOverlay) {
  seedMany("g", 6, [](int, Picture& p) { p.award = "5"; });
  award_cloud* list = openList<award_cloud>();
  h().stepSeconds(1.7);
  // The first search is out: the popup swallows touches, and the chain then runs.
  pumpUntil([&] { return list->loadCount > 0 && list->loadCount < list->itemsOnPage; });
  h().clearAudio();
  // Calling the handlers directly goes around the popup's touch blocking, so what refuses the
  // press is the list's own check. A refused press makes neither sound nor search.
  list->callBackorderHeart(nullptr);
  list->callBackorderday(nullptr);
  EXPECT_FALSE(popPlayed());
  EXPECT_EQ(searches.size(), 1u);
  ASSERT_TRUE(waitForPage(list));
  // The page has finished loading, so the overlay flag is now the only thing that can refuse the
  // press. The same call goes through once the flag is down.
  Management::sharedManagement()->isOverlayOpen = true;
  list->callBackorderHeart(nullptr);
  EXPECT_EQ(searches.size(), 1u);
  Management::sharedManagement()->isOverlayOpen = false;
  list->callBackorderHeart(nullptr);
  EXPECT_TRUE(popPlayed());
  EXPECT_EQ(searches.size(), 2u);
  // Unlike world_cloud's, this hearts order has no week limits and keeps the award condition.
  EXPECT_EQ(searches[1].query,
            compound(condition("heart", "-1", "$ne"), "$and", condition("award", "0", "$gt")));
}

TEST_F(ListOnlineTest, AFailedNextPageLeavesTheOrderButtonsRefusingWhileHomeStillLeaves) {
  seedMany("n", 10);
  world_cloud* list = openList<world_cloud>();
  ASSERT_TRUE(waitForPage(list));
  // The service goes out of reach before the next page.
  CloudSettings away = CloudSettings::active();
  away.port = 1;
  away.apply();
  tapNext(list);
  ASSERT_TRUE(waitForPage(list));
  EXPECT_TRUE(list->offlineSprite->isVisible());
  EXPECT_TRUE(shownTiles(list).empty());
  EXPECT_FALSE(list->nextButton->isVisible());
  h().clearAudio();
  buttonOf("img/btn/btn_heart.png")->activate();
  buttonOf("img/btn/list_btn_new.png")->activate();
  EXPECT_FALSE(popPlayed());
  EXPECT_EQ(searches.size(), 2u);
  buttonOf("img/btn/list_btn_home.png")->activate();
  EXPECT_TRUE(popPlayed());
  h().stepSeconds(1.2);
  EXPECT_NE(h().findByName("home"), nullptr);
}

// In these two lists callBackorderday is the own-pictures tab and callBackorderHeart the hearted
// one, where other lists use them to change the order.
TEST_F(ListOnlineTest, TheTwoTabsOfTheOwnAndHeartedLists) {
  seedMany("own", 5, [](int, Picture& p) { p.userid = "this-device"; });
  my_cloud* own = openList<my_cloud>();
  h().stepSeconds(2.2);
  // A tab pressed while the page's chain runs would empty the records under it: refused.
  pumpUntil([&] { return own->loadCount > 0 && own->loadCount < own->itemsOnPage; });
  own->callBackorderday(nullptr);
  own->callBackorderHeart(nullptr);
  EXPECT_EQ(searches.size(), 1u);
  ASSERT_TRUE(waitForPage(own));
  EXPECT_EQ(shownTiles(own).size(), 5u);
  // The own-pictures tab loads the list again from its first page.
  own->callBackorderday(nullptr);
  ASSERT_TRUE(waitForPage(own));
  EXPECT_EQ(searches.size(), 2u);
  EXPECT_EQ(shownTiles(own).size(), 5u);
  // The hearted-pictures tab opens my_scrap, whose own-pictures tab opens my_cloud again.
  own->callBackorderHeart(nullptr);
  // Time for the change of screen; only then is the new list looked up through its shared
  // accessor.
  h().stepSeconds(1.2);
  my_scrap* hearted = my_scrap::sharedmy_scrap();
  ASSERT_NE(hearted, nullptr);
  // The first list is gone by now, so own must not be used from here on.
  EXPECT_EQ(my_cloud::sharedmy_cloud(), nullptr);
  ASSERT_TRUE(waitForPage(hearted));
  EXPECT_TRUE(hearted->offlineSprite->isVisible()) << "no hearts yet: the empty picture";
  hearted->callBackorderHeart(nullptr);  // its own tab searches again
  ASSERT_TRUE(waitForPage(hearted));
  hearted->callBackorderday(nullptr);
  h().stepSeconds(1.2);
  EXPECT_NE(my_cloud::sharedmy_cloud(), nullptr);
}

// The stand-in dates its samples by the real clock, so the app's clock is set to it as well.
engine::testing::HarnessOptions now() {
  engine::testing::HarnessOptions options;
  options.clockSeconds = static_cast<int64_t>(std::time(nullptr));
  return options;
}

class SampleGalleryTest : public GalleryTest {
 protected:
  SampleGalleryTest() : GalleryTest(now()) {}
};

TEST_F(SampleGalleryTest, AFirstStartWithSamplesFillsTheGalleries) {
  goOnline({"--samples"});
  struct Row {
    Kind kind;
    bool next;  // more than a page
  };
  for (const Row& row : {Row{Kind::world_cloud, true}, Row{Kind::award_cloud, false}}) {
    GalleryListScreen* list = openListOf(row.kind);
    SCOPED_TRACE(list->listName());
    ASSERT_TRUE(waitForPage(list));
    EXPECT_GE(shownTiles(list).size(), 3u);
    for (int i : shownTiles(list)) EXPECT_FALSE(list->tileError[i]) << list->array_filename[i];
    EXPECT_EQ(list->nextButton->isVisible(), row.next);
    if (row.kind != Kind::world_cloud) continue;
    // This week's pictures by hearts.
    list->callBackorderHeart(nullptr);
    ASSERT_TRUE(waitForPage(list));
    EXPECT_EQ(shownTiles(list).size(), 9u);
    // Each tile is compared with the one before it, so equal counts may stand side by side.
    for (int i = 1; i < 9; ++i) EXPECT_LE(list->array_heart[i], list->array_heart[i - 1]);
  }
}

TEST_F(ListOnlineTest, OfflineTheListsShowTheirOfflinePictureAndNoTile) {
  // Undoes the fixture's going online, before any list is opened.
  Management::sharedManagement()->isOnline = false;
  CloudSettings{}.apply();  // no service to reach
  for (Kind kind :
       {Kind::world_cloud, Kind::award_cloud, Kind::my_scrap, Kind::my_cloud, Kind::user_cloud}) {
    searches.clear();
    Management::sharedManagement()->selectedUserId = "author";
    h().clearLog();
    GalleryListScreen* list = openListOf(kind);
    SCOPED_TRACE(list->listName());
    // A failed load also counts as finished here, so the wait ends without a page of pictures.
    ASSERT_TRUE(waitForPage(list));
    // The uploader's list puts its popup up even offline; the failure takes it down.
    EXPECT_EQ(h().logContains("popup_auto::create()"), kind == Kind::user_cloud);
    EXPECT_TRUE(shownTiles(list).empty());
    EXPECT_EQ(list->waitPopup, nullptr);
    if (list->offlineSprite) {
      EXPECT_TRUE(list->offlineSprite->isVisible());
    }
  }
}

TEST_F(ListOnlineTest, ABlankDeviceIdOrUploaderSendsNoSearch) {
  engine::UserDefault::getInstance()->setStringForKey("deviceID", "");
  Management::sharedManagement()->selectedUserId = "";
  // Only these three lists put a device or uploader id into their query; the other two search
  // without one.
  for (Kind kind : {Kind::my_scrap, Kind::my_cloud, Kind::user_cloud}) {
    searches.clear();
    GalleryListScreen* list = openListOf(kind);
    SCOPED_TRACE(list->listName());
    // With no search there is no page to wait for, so a fixed time passes before checking that
    // nothing was sent and that loadState is still 0.
    h().stepSeconds(2.3);
    EXPECT_TRUE(searches.empty());
    EXPECT_EQ(list->loadState, 0);
    EXPECT_EQ(list->waitPopup, nullptr);
    if (list->offlineSprite) {
      EXPECT_TRUE(list->offlineSprite->isVisible());
    }
  }
}

}  // namespace
