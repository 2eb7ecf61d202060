/*
 * Runs a paged picture gallery of nine tiles, where a table row for the list's kind supplies its
 * layout, delays, collection and buttons. A search empties the screen and sends a condition to the
 * storage service; the answer fills parallel record arrays, and the last expected record starts a
 * chain that fetches pictures one after another and fills the tiles. `loadCount` serves both
 * phases, first as the number of records read and then as the position of the picture in work, so
 * it goes back to zero between them. The scroll view and tiles must be built before a search,
 * which resets them. Once the list has left the stage, storage callbacks see that `alive_` has
 * expired and do not touch it.
 */
#include "gallery/GalleryListScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cloud/CloudStorageResponse.h"
#include "cloud/Query.h"
#include "cloud/QueryBuilder.h"
#include "cloud/StorageService.h"
#include "core/AvatarParts.h"
#include "core/CCDate.h"
#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "core/ScreenRoute.h"
#include "core/ScrollMenu.h"
#include "core/promoRotation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/ScrollView.h"
#include "frame/StoryPageRoute.h"
#include "frame/page_frame.h"
#include "frame/page_list.h"
#include "frame/page_ui_cloud.h"
#include "gallery/cloud_obj_view.h"
#include "gallery/my_cloud.h"
#include "gallery/my_scrap.h"
#include "gallery/user_cloud.h"

namespace {

using Kind = GalleryList::Kind;
using engine::Vec2;

constexpr const char* kFont = "fonts/NotoSans-Regular.ttf";
// Stands in for a picture whose cache file is absent or cannot be made into a sprite.
constexpr const char* kBlank = "img/dummy/blank.png";
constexpr int kTopZ = 2147483647;

// The buttons along the top of a list.
enum Button : unsigned {
  // Every button has a bit of its own, so a style joins its buttons with | and addButtons() tests
  // for them with &.
  kHome = 1u << 0,
  kDraw = 1u << 1,
  kDate = 1u << 2,
  kHeart = 1u << 3,
  kMyPage = 1u << 4,
  kScrap = 1u << 5,
  kCompanion = 1u << 6,
  kClose = 1u << 7,
};

struct Background {
  const char* file;  // null: none
  bool nearTop;      // at (W/2, H - 40) instead of the centre
  // To be read against the scroll view's z of 5: a background at 0 or 1 lies behind the tiles, one
  // at 100 lies over them, and buttons at 101 stay above both.
  int z;
};

std::string deviceId() {
  return engine::UserDefault::getInstance()->getStringForKey("deviceID");
}

}  // namespace

// What the five lists do differently.
struct GalleryListScreen::Style {
  const char* name;
  bool loadsSheets;
  Background backgrounds[2];
  unsigned buttons;
  // Must exceed the z of the same row's backgrounds, or a picture of the frame would cover the
  // buttons.
  int buttonZ;
  const char* offlinePicture;  // null: none
  float offlineDx;
  float contentHeight;
  // Heights of the three tile rows inside the scrolled content, measured from its bottom, with the
  // top row first.
  float rowY[3];
  float heartLabelSize;
  Vec2 heartLabelAt;
  bool avatars;
  // Seconds. Above zero, createBG() runs later as an action; at zero it runs inside init().
  float createBGDelay;    // after set-up
  float firstQueryDelay;  // after createBG
  const char* collection;
  // Sent with a descending order, which puts the newest pictures on the first page.
  const char* dateOrderKey;
  bool logs;              // the search, answer and reading lines and the error prints
  bool logsFailedFetch;   // "res != CURLE_OK"
  bool cacheFirst;        // a picture in the cache is not fetched again
  bool readsEveryMember;  // all but my_cloud: the avatar parts and the week too
};

namespace {

using Style = GalleryListScreen::Style;

constexpr unsigned kListButtons = kHome | kDraw;

// style() uses the kind's number as the index here, so the rows must stand in the order of the
// Kind values. The values are matched to the fields of Style by position alone: a field added in
// the middle of Style needs a value at the same place in all five rows.
const Style kStyles[GalleryList::kKinds] = {
    // world_cloud
    {"world_cloud",
     true,
     {{"img/list_share/list_bg1_2.png", false, 1}, {"img/list_share/list_bg1_1.png", false, 100}},
     kListButtons | kDate | kHeart | kCompanion,
     101,
     "img/list_share/nowifi.png",
     0.f,
     1700.f,
     {1300.f, 800.f, 300.f},
     36.f,
     Vec2(110.f, 70.f),
     true,
     0.f,
     1.7f,
     "obj",
     "_$createdAt",
     true,
     true,
     true,
     true},
    // award_cloud
    {"award_cloud",
     true,
     {{"img/list_share/list_bg2_1.png", false, 1}, {"img/list_share/list_bg2_2.png", true, 100}},
     kListButtons | kDate | kHeart,
     101,
     "img/list_share/nowifi.png",
     0.f,
     1700.f,
     {1300.f, 800.f, 300.f},
     36.f,
     Vec2(110.f, 70.f),
     true,
     0.f,
     1.7f,
     "obj",
     "_$createdAt",
     true,
     false,
     true,
     true},
    // my_scrap
    {"my_scrap",
     true,
     {{"img/list_share/list_bg3.png", false, 1}, {nullptr, false, 0}},
     kListButtons | kMyPage | kScrap,
     101,
     "img/list_share/empty.png",
     0.f,
     2200.f,
     {1800.f, 1300.f, 800.f},
     36.f,
     Vec2(110.f, 70.f),
     true,
     0.f,
     1.7f,
     "scrap",
     "_$createdAt",
     true,
     false,
     true,
     true},
    // my_cloud
    {"my_cloud",
     false,
     {{"img/list_share/list_bg.png", false, 0}, {nullptr, false, 0}},
     kListButtons | kMyPage | kScrap,
     12,
     "img/list_share/empty.png",
     40.f,
     1400.f,
     {1100.f, 700.f, 300.f},
     40.f,
     Vec2(130.f, 70.f),
     false,
     0.2f,
     2.0f,
     "obj",
     "_$createdAt",
     false,
     true,
     true,
     false},
    // user_cloud
    {"user_cloud",
     false,
     {{"img/list_share/list_bg1_2.png", false, 1}, {"img/list_share/list_bg1_1.png", false, 100}},
     kClose,
     101,
     nullptr,
     0.f,
     1400.f,
     {1100.f, 700.f, 300.f},
     40.f,
     Vec2(130.f, 70.f),
     false,
     0.f,
     2.0f,
     "obj",
     "fileDate",
     false,
     true,
     false,
     true},
};

}  // namespace

std::function<void(const GalleryListScreen::Search&)>& GalleryListScreen::searchObserver() {
  // Allocated once and not deleted, so the reference stays good until the process ends. The
  // function starts out empty, which is why send() tests it before calling.
  static auto* observer = new std::function<void(const Search&)>();
  return *observer;
}

std::string GalleryListScreen::cachePathFor(const std::string& filename) {
  // The name becomes part of a path, so it is checked before it is joined. Callers take the empty
  // result as "no cache file": getImageFromURL() skips the fetch and fillPicture() shows the blank
  // picture.
  if (!CloudRecord::isPlainFileName(filename)) return "";
  return engine::FileUtils::getInstance()->getWritablePath() + "temp/" + filename;
}

int GalleryListScreen::weekBase() {
  // The year and the day of the year both come from this one date, so they cannot fall on two
  // sides of a new year.
  const CCDate date;
  const int yday = engine::Clock::getInstance()->localTime(date.time()).yday;
  // Days 0 to 6 of the year are week 1 and day 7 begins week 2; dividing by 7.0 keeps the fraction
  // that ceil needs. For day 9 of 2024, ceil(10 / 7.0) is 2, so the result is 202400 + 2 - 1 =
  // 202401.
  return date.year() * 100 + static_cast<int>(std::ceil((yday + 1) / 7.0)) - 1;
}

GalleryListScreen::GalleryListScreen(Kind kind) : kind_(kind) {
  // One counter for all kinds, so two lists of different classes do not share a number. The first
  // list gets 1, which leaves 0 as the unset value of Search::listId. It is a plain integer: lists
  // are to be made on one thread.
  static unsigned made = 0;
  instanceId_ = ++made;
}

GalleryListScreen::~GalleryListScreen() {
  // onExit() has normally cancelled and dropped the job already; this covers a list destroyed with
  // a transfer still in hand.
  if (download_) download_->cancel();
}

const GalleryListScreen::Style& GalleryListScreen::style() const {
  return kStyles[static_cast<int>(kind_)];
}

const char* GalleryListScreen::listName() const {
  return style().name;
}

bool GalleryListScreen::isPublicList() const {
  return kind_ == Kind::world_cloud || kind_ == Kind::award_cloud || kind_ == Kind::my_scrap;
}

engine::Scene* GalleryListScreen::sceneHolding(GalleryListScreen* list) {
  engine::PhysicsScene* scene = engine::PhysicsScene::create();
  scene->getPhysicsWorld()->setDebugDrawMask(engine::PhysicsWorld::DEBUGDRAW_NONE);
  scene->getPhysicsWorld()->setGravity(Vec2(0.f, -600.f));
  // A list whose set-up failed arrives as null; the caller then still gets a scene, only an empty
  // one.
  if (list) scene->addChild(list, 0);
  return scene;
}

// --- set-up -----------------------------------------------------------------------------------

bool GalleryListScreen::init() {
  if (!engine::Layer::init()) return false;
  const Style& s = style();
  // Made here and released in onExit(), but not renewed in onEnter(). A list therefore serves one
  // stay on the stage: after it, the weak copies held by storage callbacks have expired and
  // answers are dropped.
  alive_ = std::make_shared<int>(0);
  // Comes before createBG(), because buildTile() looks up the avatar and flag frames by name.
  if (s.loadsSheets) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("img/sheet/profiles_small.plist");
    frames->addSpriteFramesWithFile("img/sheet/flags.plist");
  }
  Management::sharedManagement()->popupShown = false;
  tileError.fill(false);
  listReady = false;
  // From here on GalleryList::live() can find the list by its kind, as closeUserList() does to
  // reach the list below it. onExit() takes it back.
  becomeLive(kind_);
  // addButtons() and createBG() both place their nodes from this size, so it has to be set before
  // either runs.
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  for (const Background& bg : s.backgrounds) {
    if (!bg.file) continue;
    ScreenParts::addSprite(this, bg.file, Vec2(W / 2, bg.nearTop ? H - 40.f : H / 2), bg.z);
  }
  totalRecord = currentpage = itemsOnPage = loadCount = orderMode = loadState = 0;
  addButtons();
  if (companionItem && promoRotation::adFreeWindow(CCDate())) companionItem->setVisible(false);

  using engine::CallFunc;
  using engine::DelayTime;
  // my_cloud builds its tiles 0.2 s after set-up and searches 2.0 s later, 2.2 s in all. The other
  // lists build at once and wait only for the search. Buttons exist during these waits, so their
  // handlers have to cope with a list that has not searched yet.
  if (s.createBGDelay > 0.f) {
    runAction(engine::Sequence::create(
        DelayTime::create(s.createBGDelay), CallFunc::create([this] { createBG(); }),
        DelayTime::create(s.firstQueryDelay), CallFunc::create([this] { orderDate(); })));
  } else {
    createBG();
    runAction(engine::Sequence::create(DelayTime::create(s.firstQueryDelay),
                                       CallFunc::create([this] { orderDate(); })));
  }
  return true;
}

void GalleryListScreen::addButtons() {
  const Style& s = style();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  struct Row {
    Button button;
    const char* picture;
    Vec2 at;
    void (GalleryListScreen::*handler)(engine::Ref*);
  };
  // Holds every button of the five lists, and the style's mask picks from it. kDate and kMyPage
  // share a place and a handler, as do kHeart and kScrap, and kHome and kClose; no style sets both
  // of a pair, and the handlers tell the cases apart by `kind_`.
  const Row rows[] = {
      {kHome, "img/btn/list_btn_home.png", Vec2(70.f, H - 55.f), &GalleryListScreen::callBackHome},
      {kDraw, "img/btn/list_btn_draw.png", Vec2(200.f, H - 53.f), &GalleryListScreen::callBackDraw},
      {kDate, "img/btn/list_btn_new.png", Vec2(W - 200.f, H - 50.f),
       &GalleryListScreen::callBackorderday},
      {kHeart, "img/btn/btn_heart.png", Vec2(W - 70.f, H - 45.f),
       &GalleryListScreen::callBackorderHeart},
      {kMyPage, "img/btn/btn_mypage.png", Vec2(W - 200.f, H - 50.f),
       &GalleryListScreen::callBackorderday},
      {kScrap, "img/btn/btn_scrap.png", Vec2(W - 70.f, H - 45.f),
       &GalleryListScreen::callBackorderHeart},
      {kCompanion, "img/btn/btn_glimmerhall.png", Vec2(W - 330.f, H - 58.f),
       &GalleryListScreen::callBackVumboMap},
      {kClose, "img/btn/btn_close.png", Vec2(70.f, H - 55.f), &GalleryListScreen::callBackHome},
  };
  for (const Row& row : rows) {
    if (!(s.buttons & row.button)) continue;
    // Copied out of the row because the lambda keeps it by value: `rows` is gone when this method
    // returns, while the button can be tapped long after.
    auto handler = row.handler;
    engine::MenuItemImage* item = ScreenParts::addButton(
        this, row.picture, [this, handler](engine::Ref* sender) { (this->*handler)(sender); },
        row.at, s.buttonZ);
    // A button that could not be made is left out, and its member pointer stays null.
    if (!item) continue;
    auto* menu = static_cast<engine::Menu*>(item->getParent());
    if (row.button == kHome) homeMenu = menu;
    if (row.button == kDraw) drawMenu = menu;
    if (row.button == kClose) closeMenu = menu;
    if (row.button == kCompanion) companionItem = item;
  }
}

void GalleryListScreen::createBG() {
  const Style& s = style();
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  if (s.offlinePicture) {
    offlineSprite =
        ScreenParts::addSprite(this, s.offlinePicture, Vec2(W / 2 + s.offlineDx, H / 2), 10);
    // This is only the first guess from the online flag. Later failSearch() shows the picture and
    // a successful answer hides it.
    if (offlineSprite && Management::sharedManagement()->isOnline) offlineSprite->setVisible(false);
  }
  listContainer = engine::Layer::create();
  listContainer->setContentSize(engine::Size(W, H));
  listContainer->setAnchorPoint(Vec2(0.f, 0.f));
  listScrollView = engine::ScrollView::create(engine::Size(W, H), listContainer);
  listScrollView->setContentSize(engine::Size(W, s.contentHeight));
  listScrollView->setDelegate(this);
  listScrollView->setBounceable(true);
  listScrollView->setAnchorPoint(Vec2(0.f, 1.f));
  listScrollView->setPosition(Vec2(0.f, 0.f));
  listScrollView->setClippingToBounds(true);
  listScrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
  // The offset is that of the content's bottom edge, so a negative value shows the top. With a
  // visible height of 1280 and a content height of 1700 it is -420, which lifts the topmost 1280
  // units into view.
  listScrollView->setContentOffset(Vec2(0.f, H - s.contentHeight), false);
  addChild(listScrollView, 5);

  // If the item cannot be made, `nextButton` stays null, so each later use tests it.
  if (engine::MenuItemImage* next = engine::MenuItemImage::create(
          "img/btn/btn_down.png", "img/btn/btn_down.png",
          [this](engine::Ref* sender) { callBackNextPage(sender); })) {
    nextButton = engine::Menu::createWithItem(next);
    nextButton->setPosition(Vec2(W / 2, 50.f));
    // Shown at the end of a page's chain, and only when `currentpage` is not yet `pageEnd`. It
    // sits in the container, so it scrolls with the tiles.
    nextButton->setVisible(false);
    listContainer->addChild(nextButton, 12);
  }
  for (int i = 0; i < kTiles; ++i) buildTile(i);
}

void GalleryListScreen::buildTile(int i) {
  const Style& s = style();
  // Tiles are numbered from left to right and from the top down. Tile 5 is in row 1 and column 2,
  // so its x is W/2 - 340 + 680 = W/2 + 340 and its y is rowY[1].
  const int row = i / 3;
  const int column = i % 3;
  engine::MenuItemImage* item =
      engine::MenuItemImage::create("img/list_share/table.png", "img/list_share/table.png",
                                    [this](engine::Ref* sender) { callBackContents(sender); });
  // Leaves this position null in the tile arrays, which is why the chain tests a tile's pointers
  // before using them.
  if (!item) return;
  // The tag is the tile's index and also the index of its record; callBackContents() has nothing
  // else to tell the tiles apart.
  item->setTag(i);
  tileButton[i] = ScrollMenu::create(item);
  tileButton[i]->setPosition(
      Vec2(visibleSize.width / 2 - 340.f + 340.f * static_cast<float>(column), s.rowY[row]));
  // The tile is built empty and shown when the picture chain reaches its record.
  tileButton[i]->setVisible(false);
  listContainer->addChild(tileButton[i], 5);

  engine::Label* label = engine::Label::createWithTTF("0", kFont, s.heartLabelSize);
  label->setAnchorPoint(Vec2(0.f, 0.5f));
  label->setPosition(s.heartLabelAt);
  label->setTextColor(engine::Color4B(203, 113, 113, 255));
  item->addChild(label, 1);
  tileHeartLabel[i] = label;
  if (!s.avatars) return;

  const float w = item->getContentSize().width;
  // Places one avatar part on the tile. The parts share one position, so their frames have to line
  // up with each other; the z values put the face at -2, behind the eyes, nose and mouth at -1.
  auto part = [&](const std::string& frame, int z) {
    engine::Sprite* sprite = AvatarParts::spriteWithFrameOrBlank(frame);
    if (!sprite) return sprite;
    sprite->setPosition(Vec2(w / 2, 390.f));
    item->addChild(sprite, z);
    return sprite;
  };
  tileFace[i] = part("face1.png", -2);
  tileEye[i] = part("eye1.png", -1);
  tileNose[i] = part("nose1.png", -1);
  tileMouth[i] = part("mouth1.png", -1);
  tileFlag[i] = AvatarParts::spriteWithFrameOrBlank("icon_flag_0.png");
  if (tileFlag[i]) {
    tileFlag[i]->setPosition(Vec2(w - 80.f, 71.f));
    tileFlag[i]->setScale(0.7f);
    tileFlag[i]->setOpacity(200);
    item->addChild(tileFlag[i], 10);
  }
}

// --- stage ------------------------------------------------------------------------------------

void GalleryListScreen::onEnter() {
  engine::Layer::onEnter();
  engine::EventDispatcher* dispatcher = getEventDispatcher();
  dispatcher->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
  dispatcher->addEventListenerWithSceneGraphPriority(engine::EventListenerKeyboard::createFor(this),
                                                     this);
}

void GalleryListScreen::onExit() {
  const Style& s = style();
  clearRecords();
  stopBeingLive(kind_);
  // Also ends the polling of the picture download, whose callback holds a plain `this`.
  unscheduleAllCallbacks();
  // Answers and pictures still on their way find nothing to act on.
  alive_.reset();
  if (download_) download_->cancel();
  download_.reset();
  // The wait popup holds this list's reference as its creator: it goes with the list.
  deletePopup();
  // The member pointers to these nodes hold no reference of their own, so they are all nulled
  // right after the removal. A late call to resetTouch(), for one, then finds null and does
  // nothing.
  removeAllChildren();
  tileFace.fill(nullptr);
  tileEye.fill(nullptr);
  tileNose.fill(nullptr);
  tileMouth.fill(nullptr);
  tileFlag.fill(nullptr);
  tilePicture.fill(nullptr);
  tileButton.fill(nullptr);
  tileHeartLabel.fill(nullptr);
  nextButton = homeMenu = drawMenu = closeMenu = nullptr;
  listContainer = nullptr;
  listScrollView = nullptr;
  offlineSprite = nullptr;
  companionItem = nullptr;
  // Has to follow removeAllChildren(): a texture still held by a sprite counts as used and would
  // stay in the cache. my_cloud leaves the textures cached.
  if (kind_ != Kind::my_cloud) engine::TextureCache::getInstance()->removeUnusedTextures();
  if (s.loadsSheets) engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
  engine::Layer::onExit();
}

void GalleryListScreen::clearRecords() {
  // The record arrays run in parallel, with one index for a record in all of them. An array added
  // to the set must be emptied here and filled in setUserDataJsonfromServer(), or its entries
  // would drift from the others on the next page.
  array_filename.clear();
  array_fileurl.clear();
  array_userid.clear();
  array_pageIdx.clear();
  array_heart.clear();
  array_nation.clear();
  array_fileDate.clear();
  array_profile1.clear();
  array_profile2.clear();
  array_profile3.clear();
  array_profile4.clear();
  array_week.clear();
  array_award.clear();
}

// --- searches -----------------------------------------------------------------------------------

std::unique_ptr<Query> GalleryListScreen::dateCondition() const {
  auto build = [](const char* key, const std::string& value, const char* op) {
    return std::unique_ptr<Query>(QueryBuilder::BuildQuery(key, value.c_str(), op));
  };
  // The two parts stay owned by their own pointers and end with the calling expression; only the
  // compound is handed on.
  auto join = [](const std::unique_ptr<Query>& a, const char* op, const std::unique_ptr<Query>& b) {
    return std::unique_ptr<Query>(QueryBuilder::CompoundOperator(a.get(), op, b.get()));
  };
  switch (kind_) {
    case Kind::world_cloud:
      return build("fileDate", "-1", "$ne");
    case Kind::award_cloud:
      return join(build("fileDate", "-1", "$ne"), "$and", build("award", "0", "$gt"));
    case Kind::my_scrap: {
      const std::string device = deviceId();
      // Without a device id there is nothing to search for. The null makes send() take the failure
      // steps instead of asking.
      if (device.empty()) return nullptr;
      return build("voteid", device, "$eq");
    }
    case Kind::my_cloud:
    case Kind::user_cloud: {
      // my_cloud looks for this device, user_cloud for the id that callBackContents() stored when
      // a picture of a public list was tapped.
      const std::string owner =
          kind_ == Kind::my_cloud ? deviceId() : Management::sharedManagement()->selectedUserId;
      if (owner.empty()) return nullptr;
      return join(build("userid", owner, "$eq"), "$or", build("fileDate", "-1", "$gt"));
    }
  }
  return nullptr;
}

std::unique_ptr<Query> GalleryListScreen::heartsCondition() const {
  auto build = [](const char* key, const std::string& value, const char* op) {
    return std::unique_ptr<Query>(QueryBuilder::BuildQuery(key, value.c_str(), op));
  };
  if (kind_ == Kind::world_cloud) {
    // Both bounds below are strict, so exactly one whole number lies between them. With a base of
    // 202401 the week must be under 202403 and over 202401, which leaves 202402, the second week
    // of 2024.
    const int w = weekBase();
    const std::string base = std::to_string(w);
    engine::log("week %s", base.c_str());
    auto below = build("week", std::to_string(w + 2), "$lt");
    auto above = build("week", base, "$gt");
    return std::unique_ptr<Query>(QueryBuilder::CompoundOperator(below.get(), "$and", above.get()));
  }
  // Serves award_cloud. my_cloud and my_scrap give their heart button another task, and user_cloud
  // has none, so they do not search by hearts.
  auto counted = build("heart", "-1", "$ne");
  auto awarded = build("award", "0", "$gt");
  return std::unique_ptr<Query>(
      QueryBuilder::CompoundOperator(counted.get(), "$and", awarded.get()));
}

void GalleryListScreen::resetBeforeSearch(bool firstPage) {
  // R1: back to the top.
  listScrollView->setContentOffset(Vec2(0.f, visibleSize.height - style().contentHeight), false);
  // A page of three pictures or fewer ends with scrolling switched off, so a new first page has to
  // switch it on again.
  if (firstPage) listScrollView->setTouchEnabled(true);
  clearRecords();
  // user_cloud shows the wait popup for its first page even when offline; the other cases need the
  // online flag. failSearch() takes it down again when the search fails.
  if (Management::sharedManagement()->isOnline || (firstPage && kind_ == Kind::user_cloud)) {
    showPopup();
  }
  if (nextButton) nextButton->setVisible(false);
  // Reads the item count of the page being left, so callers change `itemsOnPage` only after this
  // method. Set to zero beforehand, it would leave the old pictures lying in the container.
  for (int i = 0; i < itemsOnPage && i < kTiles; ++i) {
    if (!tilePicture[i]) continue;
    tilePicture[i]->removeFromParentAndCleanup(true);
    tilePicture[i] = nullptr;
  }
  for (int i = 0; i < kTiles; ++i) {
    if (tileButton[i]) tileButton[i]->setVisible(false);
    if (tileHeartLabel[i]) tileHeartLabel[i]->setString("0");
  }
}

void GalleryListScreen::orderDate() {
  // my_cloud's own-pictures tab can be tapped from set-up on, before its delayed build has made
  // the scroll view.
  if (!listScrollView) return;  // createBG has not run
  if (isPublicList()) {
    // Opens the buttons of the public lists, which refuse taps until the first search has begun.
    // my_cloud and user_cloud leave it false, so tests of it must pass them by.
    listReady = true;
    engine::log("%s::orderDate()", listName());
  }
  orderMode = 0;
  resetBeforeSearch(true);
  currentpage = itemsOnPage = loadCount = 0;
  // Has to be set before send(). The answer takes 1 as the sign to read the total count, and a
  // failure inside send() puts it back to 0 at once; set afterwards, it would leave the list
  // loading with no answer to come.
  loadState = 1;
  send(dateCondition(), 9, 0, style().dateOrderKey);
}

void GalleryListScreen::searchHearts() {
  ScreenParts::playPop();
  orderMode = 1;
  // Follows the same order as orderDate(): clear the old page by its old count, then zero the
  // counters, then mark the load and send.
  resetBeforeSearch(true);
  currentpage = itemsOnPage = loadCount = 0;
  loadState = 1;
  send(heartsCondition(), 9, 0, "heart");
}

void GalleryListScreen::send(std::unique_ptr<Query> condition, int max, int offset,
                             const char* orderKey) {
  // A null condition means that the id it needs is empty, and a page of less than one record has
  // nothing to ask for.
  if (!condition || max < 1) {
    failSearch();
    return;
  }
  if (searchObserver()) {
    searchObserver()(
        {instanceId_, style().collection, condition->getString(), max, offset, orderKey});
  }
  StorageService* storage = StorageService::getInstance();
  if (!storage) {
    failSearch();
    return;
  }
  // A newer search raises the number, so the answer to an older one no longer matches and cannot
  // mix its records into the new page.
  const unsigned serial = ++searchSerial_;
  std::weak_ptr<int> alive = alive_;
  storage->FindDocsWithQueryPagingOrderBy("page", style().collection, condition.get(), max, offset,
                                          orderKey, "DESCENDING",
                                          [this, alive, serial](void* answer) {
                                            // The order of the tests matters: `searchSerial_` is a
                                            // member, so it may be read only once `alive` has
                                            // shown that the list is still there.
                                            if (alive.expired() || serial != searchSerial_) return;
                                            onStorageRequestCompleted(answer);
                                          });
}

void GalleryListScreen::failSearch() {
  // The tiles were already hidden by resetBeforeSearch(), so the offline picture stands alone.
  if (offlineSprite) offlineSprite->setVisible(true);
  // For my_cloud this also frees its two tabs, which refuse taps while a load is marked.
  loadState = 0;
  deletePopup();
}

void GalleryListScreen::callBackorderday(engine::Ref*) {
  Management* m = Management::sharedManagement();
  if (kind_ == Kind::my_cloud) {
    // The own-pictures tab: refused while a page loads, whose chain it would empty.
    if (m->isOverlayOpen || loadState != 0) return;
    ScreenParts::playPop();
    orderMyAlbum();
    return;
  }
  // While a first answer is awaited both counts are 0, which passes as idle: a second tap then
  // starts a new search and the older answer is dropped by its serial. Once pictures are being
  // fetched the counts differ and the tap is refused, since a new search would empty the arrays
  // under the chain.
  if (!listReady || !isChainIdle() || m->isOverlayOpen) return;
  ScreenParts::playPop();
  // my_scrap and my_cloud act as two tabs. This button leads from my_scrap to my_cloud, and the
  // heart button leads back.
  if (kind_ == Kind::my_scrap) {
    engine::Director::getInstance()->replaceScene(LoadingScene<my_cloud>::scene());
    return;
  }
  orderDate();
}

void GalleryListScreen::callBackorderHeart(engine::Ref*) {
  Management* m = Management::sharedManagement();
  if (kind_ == Kind::my_cloud) {
    if (m->isOverlayOpen || loadState != 0) return;
    ScreenParts::playPop();
    engine::Director::getInstance()->replaceScene(LoadingScene<my_scrap>::scene());
    return;
  }
  if (!listReady || !isChainIdle() || m->isOverlayOpen) return;
  // The list already holds the hearted pictures, so its own tab just loads it again from the first
  // page.
  if (kind_ == Kind::my_scrap) {
    ScreenParts::playPop();
    orderDate();
    return;
  }
  searchHearts();
}

void GalleryListScreen::callBackNextPage(engine::Ref*) {
  ScreenParts::playPop();
  nextPage();
}

void GalleryListScreen::nextPage() {
  // Pictures left after the page on show. With 20 pictures and page 1 on show, 20 - 18 = 2 are
  // left: the next search asks for 2 records at offset 18.
  const int left = totalRecord - 9 * (currentpage + 1);
  if (left <= 0) {
    // Pictures deleted since the count can leave no page after this one: nothing to ask for.
    engine::log("%s::nextPage: no page after page %d", listName(), currentpage);
    if (nextButton) nextButton->setVisible(false);
    return;
  }
  if (kind_ == Kind::my_cloud || kind_ == Kind::user_cloud) listScrollView->setTouchEnabled(false);
  listScrollView->stopAllActions();
  // Runs before the counters change, because it clears the old page by its `itemsOnPage`.
  resetBeforeSearch(false);
  ++currentpage;
  loadCount = 0;
  loadState = 2;
  const int size = left < 9 ? left : 9;
  // Set here because only a first page's answer works it out from the total; the answer to this
  // search leaves it as it is.
  itemsOnPage = size;
  const int offset = 9 * currentpage;
  const bool logs = style().logs;
  if (orderMode == 0) {
    if (logs) engine::log("nextPage byDay [%d], offset [%d]", size, offset);
    send(dateCondition(), size, offset, style().dateOrderKey);
    return;
  }
  if (logs) {
    engine::log("nextPage byHeart max[%d], offset [%d] page[%d]", size, offset, currentpage);
    engine::log("nextPage byHeart max[%d], offset [%d]", size, offset);
  }
  send(heartsCondition(), size, offset, "heart");
}

void GalleryListScreen::onStorageRequestCompleted(void* answer) {
  auto* response = static_cast<CloudStorageResponse*>(answer);
  if (!response) return;
  const bool logs = style().logs;
  if (!response->isSuccess) {
    if (logs) {
      std::printf("\nerrordetails:%s", response->errorDetails.c_str());
      std::fflush(stdout);
      engine::log("Error");
    }
    failSearch();
    return;
  }
  if (offlineSprite) offlineSprite->setVisible(false);
  // Only the first page takes the total from the server. Later pages keep it, less the pictures
  // deleted since.
  const bool firstPage = loadState == 1;
  for (const CloudStorage& item : response->storageItems) {
    if (firstPage) {
      std::printf("\n RecordCoun t=   %lf  \n", item.recordCount);
      std::fflush(stdout);
      const double count = item.recordCount;
      // Converting a double that does not fit an int is undefined, so a large count is capped
      // first. Zero, negative and not-a-number counts fail `count > 0` and become 0.
      totalRecord = count >= 2147483647.0 ? 2147483647 : (count > 0 ? static_cast<int>(count) : 0);
      // The last page, counted from 0: 9 records give 8 / 9 = 0, 18 give 17 / 9 = 1 and 19 give 2.
      pageEnd = totalRecord > 0 ? (totalRecord - 1) / 9 : 0;
      // Must be known before the documents are read, as setUserDataJsonfromServer() takes no more
      // than this many and starts the chain at the last one.
      itemsOnPage = pageEnd != 0 ? 9 : totalRecord;
      if (logs) {
        engine::log(orderMode == 0 ? "byDate totalRecord [%d] , pageEnd [%d] currentpage [%d]"
                                   : "byHeart totalRecord [%d] , pageEnd [%d] currentpage [%d]",
                    totalRecord, pageEnd, currentpage);
      }
    }
    for (const JSONDocument& doc : item.jsonDocs) setUserDataJsonfromServer(doc.getJsonDoc());
  }
  const int read = static_cast<int>(array_filename.size());
  // A full page has already started its chain while it was read. What comes here is an empty
  // result or a page with too few documents, whose count would otherwise not be reached, leaving
  // the wait popup up.
  if (loadState != 0 && (itemsOnPage == 0 || read < itemsOnPage)) settleShortPage();
}

void GalleryListScreen::setUserDataJsonfromServer(std::string json) {
  // Drops documents beyond the page's size. As `itemsOnPage` is at most 9, an index into the
  // records is also a valid tile index.
  if (static_cast<int>(array_filename.size()) >= itemsOnPage) return;
  std::optional<CloudRecord> parsed = CloudRecord::parse(json);
  if (!parsed) engine::log("json parse open failed");
  // A document that cannot be parsed still takes its place as a default record, so the count
  // reaches the page's size and the chain can start.
  const CloudRecord r = parsed.value_or(CloudRecord{});
  const bool every = style().readsEveryMember;
  array_fileurl.push_back(r.fileurl);
  array_filename.push_back(r.filename);
  array_userid.push_back(r.userid);
  array_pageIdx.push_back(r.pageIdx);
  array_heart.push_back(r.heart);
  array_nation.push_back(r.nation);
  // Members that this list does not read are filled with 0 or an empty text, not skipped, so that
  // all the arrays keep the same length.
  array_profile1.push_back(every ? r.profile1 : 0);
  array_profile2.push_back(every ? r.profile2 : 0);
  array_profile3.push_back(every ? r.profile3 : 0);
  array_profile4.push_back(every ? r.profile4 : 0);
  array_fileDate.push_back(r.fileDate);
  array_week.push_back(every ? r.week : std::string());
  array_award.push_back(r.award);
  ++loadCount;
  if (loadCount != itemsOnPage) return;
  if (style().logs) engine::log("setUserDataJsonfromServer complete [%d]", loadCount);
  // The last record is in: from here the count is the index of the picture in work, beginning with
  // the first.
  loadCount = 0;
  if (style().logs) {
    engine::log("array_fileurl[%s]", array_fileurl[0].c_str());
    engine::log("path[%s]",
                (engine::FileUtils::getInstance()->getWritablePath() + "temp/" + array_filename[0])
                    .c_str());
  }
  startChain();
}

void GalleryListScreen::settleShortPage() {
  const int read = static_cast<int>(array_filename.size());
  engine::log("%s: the page holds %d of %d pictures", listName(), read, itemsOnPage);
  // The pages after a short one hold nothing either.
  pageEnd = currentpage;
  // The chain ends when `loadCount` equals this number. If 9 pictures were announced and 4 came,
  // it must be 4, or the chain would run out of records before it could finish the page.
  itemsOnPage = read;
  if (read > 0) {
    loadCount = 0;
    startChain();
    return;
  }
  loadCount = 0;
  loadState = 0;
  deletePopup();
}

// --- the picture chain --------------------------------------------------------------------------

void GalleryListScreen::startChain() {
  // Needs at least one record. Both callers see to it: one has just added a record, the other
  // checks that some were read.
  getImageFromURL(array_fileurl[0].c_str());
}

void GalleryListScreen::nextfileDown() {
  if (loadCount >= static_cast<int>(array_fileurl.size())) {
    chainEnded();
    return;
  }
  getImageFromURL(array_fileurl[loadCount].c_str());
}

void GalleryListScreen::getImageFromURL(const char* url) {
  const int i = loadCount;
  // The chain goes on through timed actions, and a search made between two of them may have
  // emptied the arrays.
  if (i >= static_cast<int>(array_filename.size())) {
    chainEnded();
    return;
  }
  const std::string path = cachePathFor(array_filename[i]);
  if (path.empty()) {
    // Not counted as a failed fetch, as none was tried. The chain goes on, and fillPicture() meets
    // the same empty path and shows the blank picture.
    afterFetch(false);
    return;
  }
  engine::FileUtils* files = engine::FileUtils::getInstance();
  // user_cloud does not use this shortcut and fetches each picture anew, even when it is in the
  // cache.
  if (style().cacheFirst && files->isFileExist(path)) {
    afterFetch(false);
    return;
  }
  const std::string folder = files->getWritablePath() + "temp";
  if (!files->isDirectoryExist(folder)) files->createDirectory(folder);
  download_ = PictureDownloader::shared().fetch(url ? url : "", path);
  // The transfer runs on another thread, so its end is looked for on the main loop, where the
  // tiles may be changed. The name is the key by which pollDownload() stops the polling.
  schedule([this](float) { pollDownload(); }, "pictureDownload");
}

void GalleryListScreen::pollDownload() {
  if (!download_ || !download_->isDone()) return;
  unschedule("pictureDownload");
  const bool failed = !download_->succeeded();
  // The reason belongs to the job, so it is read before the job is let go.
  if (failed) engine::log("%s: picture not fetched: %s", listName(), download_->error().c_str());
  download_.reset();
  afterFetch(failed);
}

void GalleryListScreen::afterFetch(bool failed) {
  // A failure is logged and no more: the chain goes on to the next step, so one missing picture
  // does not hold back the rest of the page.
  if (failed && style().logsFailedFetch) engine::log("res != CURLE_OK");
  // user_cloud works in two stages: it shows the empty tiles one by one as pictures arrive, then
  // fills them all in createList(). The other lists fill each tile as soon as its picture has been
  // dealt with.
  if (kind_ == Kind::user_cloud) {
    getImageFromURLComplete();
    return;
  }
  runAction(engine::Sequence::create(
      engine::DelayTime::create(0.015f),
      engine::CallFunc::create([this] { getImageFromURLComplete_fix(); })));
}

void GalleryListScreen::chainEnded() {
  // A chain cut short (its page was searched again under it) ends without a tile to take the
  // wait popup down, so it goes here.
  deletePopup();
  loadState = 0;
}

void GalleryListScreen::fillPicture(int i) {
  const std::string path = cachePathFor(array_filename[i]);
  engine::Sprite* picture = path.empty() ? nullptr : engine::Sprite::create(path);
  if (picture) {
    tileError[i] = false;
  } else {
    engine::log("spritecontents error");
    picture = engine::Sprite::create(kBlank);
    // Makes callBackContents() refuse taps on this tile, since there is no picture to open.
    tileError[i] = true;
  }
  tilePicture[i] = picture;
  if (picture && tileButton[i]) {
    picture->setPosition(tileButton[i]->getPosition() + Vec2(0.f, 30.f));
    const engine::Size size = picture->getContentSize();
    // Guards the divisions. The two scales are separate, so the picture is stretched to 170 by 170
    // whatever its shape: one of 340 by 170 gets 0.5 and 1.
    if (size.width > 0 && size.height > 0) {
      picture->setScaleX(170.f / size.width);
      picture->setScaleY(170.f / size.height);
    }
    // The picture is a child of the container, not of its tile, and lies above it at 10 against 5.
    // Hiding or removing a tile therefore does not touch the picture, which has to be handled as
    // well.
    listContainer->addChild(picture, 10);
    if (array_award[i] != "0") {
      const int n = CloudRecord::leadingNumber(array_award[i]);
      engine::log("award image [%d]", n);
      // Awards 1 to 10 have a badge picture each and higher ones share one; a number below 1 shows
      // none. Award 3 gives prize1_3.png, award 12 gives prize_list.png.
      const std::string badge =
          n <= 10 ? "img/award/prize1_" + std::to_string(n) + ".png" : "img/award/prize_list.png";
      if (n >= 1) {
        if (engine::Sprite* sprite = engine::Sprite::create(badge)) {
          // The badge is a child of the scaled picture, so this place is in the picture's own
          // units and the badge shrinks or grows with it.
          sprite->setPosition(Vec2(10.f, 340.f));
          picture->addChild(sprite);
        }
      }
    }
  }
  if (tileHeartLabel[i]) tileHeartLabel[i]->setString(std::to_string(array_heart[i]));
}

void GalleryListScreen::getImageFromURLComplete_fix() {
  const int i = loadCount;
  if (i >= static_cast<int>(array_filename.size())) {
    chainEnded();
    return;
  }
  // Moved on before the tile is filled, so the tests below and the next step already see the
  // number of tiles done.
  loadCount = i + 1;
  if (tileButton[i]) tileButton[i]->setVisible(true);
  if (style().avatars) {
    using Part = AvatarParts::Part;
    // The profile numbers stand for the parts in this order: 1 eye, 2 nose, 3 mouth, 4 face.
    AvatarParts::showFrameOrBlank(tileEye[i], AvatarParts::frameName(Part::eye, array_profile1[i]));
    AvatarParts::showFrameOrBlank(tileNose[i],
                                  AvatarParts::frameName(Part::nose, array_profile2[i]));
    AvatarParts::showFrameOrBlank(tileMouth[i],
                                  AvatarParts::frameName(Part::mouth, array_profile3[i]));
    AvatarParts::showFrameOrBlank(tileFace[i],
                                  AvatarParts::frameName(Part::face, array_profile4[i]));
    AvatarParts::showFrameOrBlank(
        tileFlag[i],
        "icon_flag_" + std::to_string(CloudRecord::flagNumber(array_nation[i])) + ".png");
  }
  fillPicture(i);
  if (loadCount == itemsOnPage) {
    // Three pictures or fewer fill only the top row, so there is nothing to scroll to.
    if (itemsOnPage <= 3) listScrollView->setTouchEnabled(false);
    loadState = 0;
    if (nextButton) nextButton->setVisible(currentpage != pageEnd);
  } else {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.01f),
                                       engine::CallFunc::create([this] { nextfileDown(); })));
  }
  // The wait popup goes shortly after the first tile, while the others are still being fetched. A
  // page of one picture passes through both this and the ending above.
  if (loadCount == 1) {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.05f),
                                       engine::CallFunc::create([this] { deletePopup(); })));
  }
}

void GalleryListScreen::getImageFromURLComplete() {
  const int i = loadCount;
  if (i >= static_cast<int>(array_filename.size())) {
    chainEnded();
    return;
  }
  loadCount = i + 1;
  if (tileButton[i]) tileButton[i]->setVisible(true);
  // The pictures are filled in after the last tile has appeared, and the wait popup stays up until
  // then.
  if (loadCount == itemsOnPage) {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.05f),
                                       engine::CallFunc::create([this] { createList(); })));
    // Besides locking a page of one row, this gives back the scrolling that nextPage() took from
    // user_cloud.
    listScrollView->setTouchEnabled(itemsOnPage > 3);
  } else {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.025f),
                                       engine::CallFunc::create([this] { nextfileDown(); })));
  }
}

void GalleryListScreen::createList() {
  // The step runs 0.05 s after it was planned, so the count is held to the records that are still
  // there.
  const int count = std::min(itemsOnPage, static_cast<int>(array_filename.size()));
  for (int i = 0; i < count; ++i) fillPicture(i);
  deletePopup();
  loadState = 0;
  if (nextButton) nextButton->setVisible(currentpage != pageEnd);
}

void GalleryListScreen::showPopup() {
  // The pointer doubles as the sign of a running load: while it is not null, onKeyReleased()
  // ignores the back key.
  waitPopup = wait_.show();
}

void GalleryListScreen::deletePopup() {
  wait_.close();
  waitPopup = nullptr;
}

// --- navigation ---------------------------------------------------------------------------------

void GalleryListScreen::callBackContents(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (!item) return;
  const int i = item->getTag();
  Management* m = Management::sharedManagement();
  // A public list covered by an uploader's list lets no tap through to its own pictures.
  if (isPublicList() && user_cloud::shareduser_cloud()) return;
  if (m->isOverlayOpen) return;
  if (i < 0 || i >= kTiles || tileError[i]) return;
  // Rejects a tile without a record and a page number above 19. What is left opens as a story page
  // for 1 to 19 and in the detail view below 1.
  if (i >= static_cast<int>(array_filename.size()) || array_pageIdx[i] > 19) return;
  ScreenParts::playPop();
  // Kept for an uploader's list opened later, which builds its search from this id. In user_cloud
  // it already holds the right uploader.
  if (isPublicList()) m->selectedUserId = array_userid[i];
  if (array_pageIdx[i] < 1) {
    openPicture(i);
  } else {
    openStoryPage(i);
  }
}

namespace {

// The tapped record as the opened picture takes it; my_cloud reads no avatar and no week.
void copyRecord(const GalleryListScreen& list, int i, CloudPictureLayer& into, bool every) {
  into.filename = list.array_filename[i];
  into.pageIdx = list.array_pageIdx[i];
  into.heart = list.array_heart[i];
  into.fileDate = list.array_fileDate[i];
  into.nation = list.array_nation[i];
  if (every) {
    into.profile1 = list.array_profile1[i];
    into.profile2 = list.array_profile2[i];
    into.profile3 = list.array_profile3[i];
    into.profile4 = list.array_profile4[i];
    into.week = list.array_week[i];
  }
  into.award = list.array_award[i];
  into.fileurl = list.array_fileurl[i];
  into.userid = list.array_userid[i];
  // The same index that resetHeart() and deleteFile() take to find the tile again.
  into.tileIndex = i;
}

}  // namespace

void GalleryListScreen::openPicture(int i) {
  cloud_obj_view* view = cloud_obj_view::create();
  if (!view) return;
  // Has to come before show(), which builds the view's content from the record.
  copyRecord(*this, i, *view, kind_ != Kind::my_cloud);
  view->isOwnPicture = kind_ == Kind::my_cloud ? 1 : 0;
  view->show();
  // The uploader's list is already open, so the avatar has nowhere further to lead.
  if (kind_ == Kind::user_cloud && view->avatarMenu) view->avatarMenu->setEnabled(false);
}

void GalleryListScreen::openStoryPage(int i) {
  Management* m = Management::sharedManagement();
  listScrollView->setTouchEnabled(false);
  m->isOverlayOpen = true;
  m->openMode = 2;
  m->pageIdx = array_pageIdx[i];
  m->cloudFileName = array_filename[i];
  page_frame* page = StoryPageRoute::createLayer(m->pageIdx);
  if (!page) {
    engine::log("%s: story page %d could not be made", listName(), m->pageIdx);
    // Undoes the two locks set above. Left in place, they would make the list refuse taps and
    // scrolling with no page on show to end it.
    m->isOverlayOpen = false;
    listScrollView->setTouchEnabled(true);
    return;
  }
  // Starts one screen height above its place and then drops in.
  page->setPosition(Vec2(0.f, visibleSize.height));
  addChild(page, 200);
  page->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, Vec2(0.f, 0.f))));
  page_ui_cloud* overlay = page_ui_cloud::sharedpage_ui_cloud();
  if (!overlay) return;
  // The record must be in the overlay before its date or like display is made below.
  copyRecord(*this, i, *overlay, kind_ != Kind::my_cloud);
  if (kind_ == Kind::my_cloud) {
    overlay->CreatDate();
  } else {
    overlay->createLike();
  }
  if (kind_ == Kind::user_cloud && overlay->authorMenu) overlay->authorMenu->setEnabled(false);
}

void GalleryListScreen::openUserlist() {
  if (!isPublicList()) return;
  user_cloud* list = user_cloud::create();
  if (!list) return;
  list->setPosition(Vec2(0.f, visibleSize.height));
  addChild(list, 300);
  list->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, Vec2(0.f, 0.f))));
  // Keeps the covered list from scrolling along; closeUserList() gives it back through
  // resetTouch().
  if (listScrollView) listScrollView->setTouchEnabled(false);
}

void GalleryListScreen::resetTouch() {
  if (kind_ == Kind::award_cloud) engine::log("award_cloud::resetTouch()");
  if (kind_ == Kind::user_cloud) engine::log("user_cloud::resetTouch()");
  if (listScrollView) listScrollView->setTouchEnabled(true);
}

void GalleryListScreen::resetHeart(int tileIndex, int heart) {
  if (kind_ != Kind::world_cloud && kind_ != Kind::award_cloud && kind_ != Kind::user_cloud) return;
  if (tileIndex < 0 || tileIndex >= static_cast<int>(array_heart.size())) return;
  if (tileHeartLabel[tileIndex]) tileHeartLabel[tileIndex]->setString(std::to_string(heart));
  // The record changes together with the label, so opening the same picture again passes on the
  // new number.
  array_heart[tileIndex] = heart;
}

void GalleryListScreen::deleteFile(int tileIndex) {
  if (kind_ != Kind::my_cloud) return;
  if (tileIndex < 0 || tileIndex >= kTiles) return;
  // Tile and picture are only hidden, and the record stays in the arrays. The page keeps a gap,
  // and the indexes of the other tiles remain right.
  if (tileButton[tileIndex]) tileButton[tileIndex]->setVisible(false);
  if (tilePicture[tileIndex]) tilePicture[tileIndex]->setVisible(false);
  // Shortens what nextPage() finds left. With 10 pictures and page 0 on show, one deletion leaves
  // 9 and the button stays; a tap on it then finds 9 - 9 = 0 left and hides it. A second deletion
  // hides it here.
  --totalRecord;
  if (totalRecord <= 8 && nextButton) nextButton->setVisible(false);
}

void GalleryListScreen::goHome() {
  engine::Director::getInstance()->replaceScene(
      ScreenRoute::bridgeScene<ScreenRoute::Target::index_page>());
}

void GalleryListScreen::callBackHome(engine::Ref*) {
  // user_cloud is a layer over another list and has no scene of its own, so its close button
  // removes the layer instead of changing the scene.
  if (kind_ == Kind::user_cloud) {
    closeUserList();
    return;
  }
  if (isPublicList()) engine::log("%s::callBackHome", listName());
  if (Management::sharedManagement()->isOverlayOpen) return;
  // Asked of the public lists only: my_cloud does not set `listReady`, and its home button would
  // otherwise stay dead.
  if (isPublicList() && !listReady) return;
  ScreenParts::playPop();
  goHome();
}

void GalleryListScreen::callBackDraw(engine::Ref*) {
  if (Management::sharedManagement()->isOverlayOpen) return;
  ScreenParts::playPop();
  engine::Director::getInstance()->replaceScene(LoadingScene<page_list>::scene());
}

void GalleryListScreen::callBackVumboMap(engine::Ref*) {
  Management::sharedManagement()->openOtherAppAndroid("com.quindlemar.vumbohall");
}

void GalleryListScreen::closeUserList() {
  ScreenParts::playPop();
  // Taking the list off the stage may end it: only globals from here on.
  removeFromParentAndCleanup(true);
  Management::sharedManagement()->isOverlayOpen = false;
  // This list keeps no pointer to the one it covers, so the public kinds are asked in turn and
  // those that are live get their scrolling back.
  for (Kind below : {Kind::world_cloud, Kind::award_cloud, Kind::my_scrap}) {
    if (GalleryList* list = GalleryList::live(below)) list->resetTouch();
  }
}

void GalleryListScreen::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
  if (static_cast<int>(keyCode) != kBackKey) return;
  Management* m = Management::sharedManagement();
  const bool loading = waitPopup != nullptr;
  switch (kind_) {
    case Kind::world_cloud:
    case Kind::my_cloud:
      // my_cloud is left out of the `listReady` test because it does not set that flag.
      if ((kind_ == Kind::world_cloud && !listReady) || loading || m->isOverlayOpen) return;
      // From here on the list refuses everything; the home screen clears the flag.
      m->isOverlayOpen = true;
      break;
    case Kind::award_cloud:
      if (!listReady || loading) return;
      break;
    case Kind::my_scrap:
      if (!listReady || loading || m->isOverlayOpen) return;
      break;
    case Kind::user_cloud:
      if (loading || m->isOverlayOpen) return;
      // Closes only the layer and returns, so the list underneath stays; going on to goHome()
      // would replace its scene.
      closeUserList();
      return;
  }
  ScreenParts::playPop();
  goHome();
}
