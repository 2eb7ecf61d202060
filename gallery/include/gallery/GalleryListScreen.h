#pragma once
// The one design of the five gallery lists (world_cloud, award_cloud, my_scrap, my_cloud and
// user_cloud): nine pictures a page in three rows of three tiles inside a vertical scroll view,
// a paged cloud search per page, a picture chain that fetches each picture into the cache and
// fills its tile one step at a time, and a tile tap that opens the picture as its story page or
// in the detail view. The five differ by a table of layout, search and buttons (in the .cpp).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/WaitPopup.h"
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ScrollViewDelegate.h"
#include "frame/CloudRecord.h"
#include "frame/GalleryList.h"
#include "gallery/PictureDownloader.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
class Ref;
class Scene;
class ScrollView;
class Sprite;
}  // namespace engine

class Query;
class ScrollMenu;
class popup_auto;

class GalleryListScreen : public engine::Layer,
                          public engine::ScrollViewDelegate,
                          public GalleryList {
 public:
  static constexpr int kTiles = 9;
  static constexpr int kBackKey = 6;

  // One search as a list asks for it (also when no service is there to send it to); tests
  // watch them through searchObserver().
  struct Search {
    unsigned listId = 0;  // the asking list's instanceId()
    std::string collection;
    std::string query;  // the condition's JSON text
    int max = 0;
    int offset = 0;
    std::string orderKey;
  };
  static std::function<void(const Search&)>& searchObserver();
  // What the five lists do differently (the table is in the .cpp).
  struct Style;

  // The picture cache file of a record's file name: the writable path + "temp/" + name; empty
  // for a name that may not key a cache file.
  static std::string cachePathFor(const std::string& filename);
  // The week base of the hearts order: the local year x 100 + this week's number - 1.
  static int weekBase();

  Kind kind() const { return kind_; }
  // A number of its own for each list made in this process.
  unsigned instanceId() const { return instanceId_; }
  // The class name, for log lines.
  const char* listName() const;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
  void scrollViewDidScroll(engine::ScrollView*) override {}
  void scrollViewDidZoom(engine::ScrollView*) override {}

  // The rest of the screen: offline picture, scroll view, next button and the nine tiles.
  void createBG();

  // --- searches and paging ---
  // The first page in date order (orderMyAlbum in my_cloud and user_cloud).
  void orderDate();
  void orderMyAlbum() { orderDate(); }
  void callBackorderday(engine::Ref* sender);
  void callBackorderHeart(engine::Ref* sender);
  void callBackNextPage(engine::Ref* sender);
  void nextPage();
  void onStorageRequestCompleted(void* answer);
  void setUserDataJsonfromServer(std::string json);

  // --- the picture chain ---
  void getImageFromURL(const char* url);
  void nextfileDown();
  void getImageFromURLComplete_fix();
  // user_cloud: the counting step, then all tiles at once.
  void getImageFromURLComplete();
  void createList();
  void showPopup();
  void deletePopup();

  // --- navigation ---
  void callBackContents(engine::Ref* sender);
  void callBackHome(engine::Ref* sender);
  void callBackDraw(engine::Ref* sender);
  void callBackVumboMap(engine::Ref* sender);
  void openUserlist() override;
  void resetTouch() override;
  void resetHeart(int tileIndex, int heart) override;
  void deleteFile(int tileIndex) override;

  engine::Size visibleSize;
  int totalRecord = 0;
  int currentpage = 0;
  int pageEnd = 0;
  int itemsOnPage = 0;
  int loadState = 0;  // 0 idle, 1 first page requested, 2 next page requested
  int loadCount = 0;
  int orderMode = 0;  // 0 by date, 1 by hearts
  std::vector<std::string> array_filename;
  std::vector<std::string> array_fileurl;
  std::vector<std::string> array_userid;
  std::vector<int> array_pageIdx;
  std::vector<int> array_heart;
  std::vector<int> array_nation;
  std::vector<std::int64_t> array_fileDate;
  std::vector<int> array_profile1;
  std::vector<int> array_profile2;
  std::vector<int> array_profile3;
  std::vector<int> array_profile4;
  std::vector<std::string> array_week;
  std::vector<std::string> array_award;
  std::array<engine::Sprite*, kTiles> tileFace{};
  std::array<engine::Sprite*, kTiles> tileEye{};
  std::array<engine::Sprite*, kTiles> tileNose{};
  std::array<engine::Sprite*, kTiles> tileMouth{};
  std::array<engine::Sprite*, kTiles> tileFlag{};
  std::array<engine::Sprite*, kTiles> tilePicture{};
  std::array<ScrollMenu*, kTiles> tileButton{};
  std::array<engine::Label*, kTiles> tileHeartLabel{};
  std::array<bool, kTiles> tileError{};
  engine::Menu* nextButton = nullptr;
  popup_auto* waitPopup = nullptr;
  engine::Layer* listContainer = nullptr;
  engine::Sprite* offlineSprite = nullptr;
  bool listReady = false;
  engine::Menu* homeMenu = nullptr;
  engine::Menu* drawMenu = nullptr;
  engine::Menu* closeMenu = nullptr;  // user_cloud's close button
  engine::ScrollView* listScrollView = nullptr;
  engine::MenuItem* companionItem = nullptr;  // world_cloud

 protected:
  explicit GalleryListScreen(Kind kind);
  ~GalleryListScreen() override;

  // A new list of class L handed to the engine, or null when its set-up fails.
  template <class L>
  static L* createList() {
    return engine::createAutoreleased<L>();
  }
  // A new physics scene of gravity (0, -600) holding a new list of class L.
  template <class L>
  static engine::Scene* sceneWith() {
    return sceneHolding(createList<L>());
  }
  static engine::Scene* sceneHolding(GalleryListScreen* list);

 private:
  const Style& style() const;
  bool isPublicList() const;  // world_cloud, award_cloud and my_scrap
  bool isChainIdle() const { return loadCount == itemsOnPage; }

  void addButtons();
  void buildTile(int i);
  void clearRecords();
  // R1 to R6: the scroll view back to its top, the records and tiles emptied, the wait popup.
  void resetBeforeSearch(bool firstPage);
  void searchHearts();
  // Sends one search of the list's collection, or takes the failure steps when its condition
  // cannot be built.
  void send(std::unique_ptr<Query> condition, int max, int offset, const char* orderKey);
  void failSearch();
  std::unique_ptr<Query> dateCondition() const;
  std::unique_ptr<Query> heartsCondition() const;
  // A page answered with fewer documents than it announced: the chain runs over those it has,
  // or the page ends at once without one.
  void settleShortPage();
  void startChain();
  // The picture step after the cache file of position `loadCount` is there (or is not).
  void afterFetch(bool failed);
  void pollDownload();
  void fillPicture(int i);
  void chainEnded();
  void openPicture(int i);
  void openStoryPage(int i);
  void goHome();
  void closeUserList();

  Kind kind_;
  unsigned instanceId_;
  std::shared_ptr<int> alive_;  // expires when the list leaves the stage
  unsigned searchSerial_ = 0;   // answers of an older search are dropped
  std::shared_ptr<PictureDownloader::Job> download_;
  WaitPopup wait_;
};
