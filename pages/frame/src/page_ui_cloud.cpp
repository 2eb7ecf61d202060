/*
 * Puts the controls for one cloud picture on top of it: a trash button when the my_cloud list is
 * live, and through createLike() the heart, author, avatar and date. The file-level pointer live
 * names the current overlay for sharedpage_ui_cloud(). Picture data such as nation, userid and
 * fileDate has to be in place before the methods that read it run. hiddenUI() and showUI() switch
 * the snapshot controls off and on as a pair.
 */
#include "frame/page_ui_cloud.h"

#include "core/AvatarParts.h"
#include "core/CCDate.h"
#include "core/Management.h"
#include "core/ScreenParts.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/GalleryList.h"
#include "frame/page_frame.h"

namespace {

page_ui_cloud* live = nullptr;

bool ownPicturesListIsLive() {
  return GalleryList::live(GalleryList::Kind::my_cloud) != nullptr;
}

}  // namespace

page_ui_cloud* page_ui_cloud::create() {
  return engine::createAutoreleased<page_ui_cloud>();
}

page_ui_cloud* page_ui_cloud::sharedpage_ui_cloud() {
  return live;
}

page_ui_cloud::page_ui_cloud() : CloudPictureLayer(Form::overlay) {}

page_ui_cloud::~page_ui_cloud() {
  // Cleared only if it still names this overlay. When a newer overlay has already registered in
  // init(), the old one must not wipe that entry; onExit() makes the same test.
  if (live == this) live = nullptr;
}

bool page_ui_cloud::init() {
  if (!CloudPictureLayer::init()) return false;
  live = this;
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  alreadyGive = false;
  isPopup = false;
  deleteStep = 1;
  _popup_auto = nullptr;
  // The trash button exists only if the my_cloud list is live at this moment; otherwise
  // trashButton isn't set here, which is why later uses check it.
  if (ownPicturesListIsLive()) {
    trashButton = ScreenParts::addButton(
        this, "img/btn/btn_trash.png", [this](engine::Ref* s) { callbackDelete(s); },
        engine::Vec2(visibleSize.width - 70.f, visibleSize.height - 55.f), 12);
  }
  return true;
}

void page_ui_cloud::onEnter() {
  CloudPictureLayer::onEnter();
  // The overlay takes no touches itself; only its buttons do.
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::create(), this);
}

void page_ui_cloud::onExit() {
  if (live == this) live = nullptr;
  unscheduleAllCallbacks();
  removeAllChildren();
  // These nodes were children of the overlay or of its buttons, so no pointer to them may survive
  // removeAllChildren().
  trashButton = heartButton = authorButton = nullptr;
  authorMenu = nullptr;
  flagSprite = eyeSprite = noseSprite = mouthSprite = faceSprite = nullptr;
  heartLabel = dateLabel = nullptr;
  engine::TextureCache::getInstance()->removeUnusedTextures();
  CloudPictureLayer::onExit();
}

void page_ui_cloud::buildDateAndAward() {
  dateLabel = addDateLabel(1);
  addAwardButton();
}

// Ends with buildDateAndAward(), just as CreatDate() does. Call one or the other: running both
// would build the date and award twice and leave dateLabel pointing at the later label only.
void page_ui_cloud::createLike() {
  heartButton = ScreenParts::addButton(
      this, "img/btn/heart_b.png", [this](engine::Ref* s) { callBackHeart(s); },
      engine::Vec2(240.f, 60.f), 12);
  if (heartButton) heartButton->setScale(0.7f);
  heartLabel = addHeartLabel(1);

  authorButton = ScreenParts::addButton(
      this, "img/btn/btn_cover.png", [this](engine::Ref* s) { callbackuserList(s); },
      engine::Vec2(100.f, 20.f), 12);
  if (authorButton) {
    // The cast is unchecked and relies on ScreenParts::addButton placing the item directly inside
    // a Menu.
    authorMenu = static_cast<engine::Menu*>(authorButton->getParent());
    flagSprite = AvatarParts::spriteOrBlank(
        "img/flag/icon_flag_" + std::to_string(CloudRecord::flagNumber(nation)) + ".png");
    if (flagSprite) {
      flagSprite->setPosition(authorButton->getContentSize().width / 2 + 5.f, 62.f);
      // As a child of the button the flag is placed in the button's own coordinates and moves with
      // it.
      authorButton->addChild(flagSprite, 10);
    }
  }
  addAvatar(eyeSprite, noseSprite, mouthSprite, faceSprite);
  buildDateAndAward();
}

void page_ui_cloud::CreatDate() {
  engine::log("page_ui_cloud fileDate [%lld]", static_cast<long long>(fileDate));
  buildDateAndAward();
}

// Uses the same test as init(): with the my_cloud list live the trash button is switched,
// otherwise the heart and its count. The date follows in both cases, while the author button and
// the avatar are left as they are.
void page_ui_cloud::setSnapshotControlsVisible(bool visible) {
  if (ownPicturesListIsLive()) {
    if (trashButton) trashButton->setVisible(visible);
  } else {
    if (heartLabel) heartLabel->setVisible(visible);
    if (heartButton) heartButton->setVisible(visible);
  }
  if (dateLabel) dateLabel->setVisible(visible);
}

void page_ui_cloud::hiddenUI() {
  setSnapshotControlsVisible(false);
}

void page_ui_cloud::showUI() {
  setSnapshotControlsVisible(true);
}

// A heart starts only after four checks, in this order: the picture isn't the player's own, no
// popup is shown anywhere by Management's flag, no heart was given yet, and isPopup is not set. A
// refused tap has no visible effect.
void page_ui_cloud::callBackHeart(engine::Ref*) {
  if (userid == engine::UserDefault::getInstance()->getStringForKey("deviceID")) {
    engine::log("my pic");
    return;
  }
  if (Management::sharedManagement()->popupShown) return;
  if (alreadyGive) {
    engine::log("alreadyGive");
    return;
  }
  if (isPopup) {
    engine::log("isPopup");
    return;
  }
  startHeart();
}

// Raises the sendheart count and stores the current time in lastupdate; the single flush covers
// both values.
void page_ui_cloud::afterHeartGiven() {
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  settings->setIntegerForKey("sendheart", settings->getIntegerForKey("sendheart") + 1);
  const long now = static_cast<long>(CCDate().time());
  engine::log("-----------------------------------   %ld", now);
  settings->setIntegerForKey("lastupdate", static_cast<int>(now));
  settings->flush();
}

void page_ui_cloud::callbackuserList(engine::Ref*) {
  ScreenParts::playPop();
  // Pending actions and callbacks are cancelled first, so none of them fires while the page is
  // being taken down.
  stopAllActions();
  unscheduleAllCallbacks();
  GalleryList::openUserlistOfLiveList();
  // Taking the page off the stage ends this overlay: nothing of it is used afterwards.
  if (page_frame* page = page_frame::openPage()) page->RemoveLayer();
}
