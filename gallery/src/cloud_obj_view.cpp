/*
 * Builds an enlarged picture with its buttons on top of the running scene and takes it down again.
 * The opener writes the record fields and isOwnPicture after create() and before show(), because
 * show() reads them once to choose the file, labels and buttons. Taps then lead to the heart and
 * delete exchanges of the base class, to the uploader's list or to a snapshot. While isPopup is
 * set, dismiss() does nothing, so an exchange must clear it before the view can close. The
 * opener's reference is dropped once, by whichever of dismiss() and onExit() gets there first.
 */
#include "gallery/cloud_obj_view.h"

#include "core/AvatarParts.h"
#include "core/ScreenParts.h"
#include "core/popup_capture.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "frame/GalleryList.h"
#include "frame/page_frame.h"
#include "gallery/GalleryListScreen.h"

namespace {

using engine::Vec2;

// The largest 32-bit int, so no sibling in the host scene can have a higher local z-order.
constexpr int kTopZOrder = 2147483647;
// Above every popup: the close and heart menus take touches before a popup's listener.
constexpr float kAbovePopups = 2147483648.0f;

}  // namespace

cloud_obj_view* cloud_obj_view::create() {
  return engine::createRetained<cloud_obj_view>();
}

cloud_obj_view::cloud_obj_view() : CloudPictureLayer(Form::detailView) {}

// Releases the reference init() took on the close button if show() never handed it to a menu.
// After removeChildren() the pointer is null and nothing is released twice.
cloud_obj_view::~cloud_obj_view() {
  if (closeItem && !closeInTree_) closeItem->release();
  engine::log("cloud_obj_view::~cloud_obj_view()");
}

bool cloud_obj_view::init() {
  if (!CloudPictureLayer::init()) return false;
  isOwnPicture = 0;
  closeItem =
      engine::MenuItemImage::create("img/btn/btn_close.png", "img/btn/btn_close.png",
                                    [this](engine::Ref* s) { cloud_obj_view_onClickOk(s); });
  if (closeItem) closeItem->retain();  // joins the tree in show()
  // show() adds the view to this scene, even if another one is running by then. The pointer is not
  // retained, so the scene has to be alive when show() is called.
  hostScene = engine::Director::getInstance()->getRunningScene();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchOneByOne::createFor(this, true), this);
  return true;
}

// Claims every touch, on the picture or beside it; the hit test only decides whether a line is
// logged. The bounding box is in the coordinates of the picture's parent, so the touch is
// converted to that space first.
bool cloud_obj_view::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (pictureSprite && pictureSprite->getBoundingBox().containsPoint(
                           pictureSprite->getParent()->convertToNodeSpace(touch->getLocation()))) {
    engine::log("spObj->boundingBox()");
  }
  return true;
}

void cloud_obj_view::show() {
  alreadyGive = false;
  isPopup = false;
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  heartStep = 0;
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const engine::Size win = engine::Director::getInstance()->getWinSize();

  bgSprite =
      ScreenParts::addSprite(this, "img/list_page/bg.png", Vec2(win.width / 2, win.height / 2), 1);
  cameraItem = ScreenParts::addButton(
      this, "img/btn/btn_camera.png", [this](engine::Ref* s) { callbackCamera(s); },
      Vec2(W - 60.f, 60.f), 12);

  const std::string path = GalleryListScreen::cachePathFor(filename);
  pictureSprite = path.empty() ? nullptr : engine::Sprite::create(path);
  // An empty cache path and a file that gives no sprite both end here, with the blank picture in
  // place of the real one.
  if (!pictureSprite) pictureSprite = engine::Sprite::create("img/dummy/blank.png");
  if (pictureSprite) {
    pictureSprite->setPosition(Vec2(W / 2, H / 2 + 30.f));
    pictureSprite->setScale(2.0f);
    addChild(pictureSprite, 1);
  }

  if (closeItem) {
    engine::Menu* close = engine::Menu::createWithItem(closeItem);
    closeItem->release();  // the menu holds it now
    closeInTree_ = true;
    close->setGlobalZOrder(kAbovePopups);
    close->setPosition(Vec2(70.f, H - 55.f));
    addChild(close, 100);
  }

  engine::log("fileDate [%lld]", static_cast<long long>(fileDate));
  const std::string digits = std::to_string(fileDate);
  // Logs the third and fourth digits of the date as a number: a value starting 201507 logs 15. The
  // length check keeps substr() within the text for short values such as 0.
  if (digits.size() >= 6) engine::log("[%d]", std::atoi(digits.substr(2, 2).c_str()));
  dateLabel = addDateLabel(10);

  awardNumber = CloudRecord::awardNumber(award);
  awardItem = addAwardButton();

  if (!isOwnPicture) {
    heartItem = ScreenParts::addButton(
        this, "img/btn/heart_b.png", [this](engine::Ref* s) { callbackHeart(s); },
        Vec2(240.f, 60.f), 10);
    if (heartItem) {
      heartItem->setScale(0.7f);
      // The global z-order is set on the menu around the button, since the menu is what receives
      // the touch.
      heartItem->getParent()->setGlobalZOrder(kAbovePopups);
    }
    heartLabel = addHeartLabel(10);
    avatarItem = ScreenParts::addButton(
        this, "img/btn/btn_cover.png", [this](engine::Ref* s) { callbackuserList(s); },
        Vec2(100.f, 20.f), 12);
    if (avatarItem) {
      avatarMenu = static_cast<engine::Menu*>(avatarItem->getParent());
      engine::Sprite* flag = AvatarParts::spriteWithFrameOrBlank(
          "icon_flag_" + std::to_string(CloudRecord::flagNumber(nation)) + ".png");
      if (flag) {
        flag->setPosition(Vec2(avatarItem->getContentSize().width / 2 + 5.f, 62.f));
        // As a child of the avatar button, the flag is placed in the button's coordinates and is
        // shown or hidden along with it.
        avatarItem->addChild(flag, 10);
      }
    }
    // An own picture gets the trash button only while a my_cloud list is live; without one it has
    // neither heart nor trash button.
    addAvatar(eyeSprite, noseSprite, mouthSprite, faceSprite);
  } else if (GalleryList::live(GalleryList::Kind::my_cloud)) {
    trashItem = ScreenParts::addButton(
        this, "img/btn/btn_trash.png", [this](engine::Ref* s) { callbackDelete(s); },
        Vec2(W - 70.f, H - 55.f), 12);
  }

  // Starts one window height up, then drops to (0, 0) in half a second with a bounce.
  setPosition(Vec2(0.f, win.height));
  runAction(engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, Vec2(0.f, 0.f))));
  engine::Scene* scene = hostScene ? hostScene : engine::Director::getInstance()->getRunningScene();
  if (scene) scene->addChild(this, kTopZOrder);
}

void cloud_obj_view::dismiss() {
  if (isPopup) return;
  retain();  // the view ends only once this returns
  removeChildren();
  // On a running view this calls onExit(), which already gives up the opener's reference, so
  // releaseOpener() then finds holdsOpener_ false. For a view that was never on stage,
  // releaseOpener() does the drop itself.
  removeFromParentAndCleanup(true);
  releaseOpener();
  release();
}

void cloud_obj_view::removeChildren() {
  removeAllChildrenWithCleanup(true);
  if (closeItem && !closeInTree_) closeItem->release();  // never joined the tree
  closeInTree_ = true;
  // A snapshot's completion can still come to a view that has closed (the save holds the view,
  // not its children): it must find nothing to show again.
  pictureSprite = bgSprite = nullptr;
  eyeSprite = noseSprite = mouthSprite = faceSprite = nullptr;
  avatarMenu = nullptr;
  closeItem = cameraItem = heartItem = avatarItem = trashItem = awardItem = nullptr;
  heartLabel = dateLabel = nullptr;
}

void cloud_obj_view::releaseOpener() {
  if (!holdsOpener_) return;
  holdsOpener_ = false;
  release();
}

void cloud_obj_view::onExit() {
  CloudPictureLayer::onExit();
  // Leaving with its scene (the list's back key) ends the view as a close would: nothing else
  // would ever drop the opener's reference.
  if (holdsOpener_) {
    holdsOpener_ = false;
    // Deferred rather than released at once, because the caller taking the view off the stage is
    // still using it.
    autorelease();
  }
}

void cloud_obj_view::cloud_obj_view_onClickOk(engine::Ref*) {
  // Checked here as well as in dismiss(), so that a refused close makes no sound.
  if (isPopup) return;
  ScreenParts::playPop();
  dismiss();
}

// Closes the view only if isPopup is already clear when this hook runs.
void cloud_obj_view::afterDelete() {
  dismiss();
}

// Stops at a picture uploaded from this device, then at one whose heart is already spent.
// startHeart() sets alreadyGive when it accepts, so a second tap sends nothing.
void cloud_obj_view::callbackHeart(engine::Ref*) {
  if (userid == engine::UserDefault::getInstance()->getStringForKey("deviceID")) {
    engine::log("my pic");
    return;
  }
  if (alreadyGive) {
    engine::log("alreadyGive");
    return;
  }
  startHeart();
}

void cloud_obj_view::callbackuserList(engine::Ref*) {
  ScreenParts::playPop();
  stopAllActions();
  unscheduleAllCallbacks();
  GalleryList::openUserlistOfLiveList();
  dismiss();
}

// --- snapshot -----------------------------------------------------------------------------------

void cloud_obj_view::setSnapshotControlsVisible(bool visible) {
  for (engine::Node* node :
       {static_cast<engine::Node*>(cameraItem), static_cast<engine::Node*>(closeItem),
        static_cast<engine::Node*>(dateLabel)}) {
    if (node) node->setVisible(visible);
  }
  if (awardItem) awardItem->setVisible(visible);
  if (!isOwnPicture) {
    if (heartLabel) heartLabel->setVisible(visible);
    if (heartItem) heartItem->setVisible(visible);
    // The avatar parts are switched on here but not off, so hiding the controls leaves the
    // uploader's face in the snapshot.
    if (visible) {
      for (engine::Node* node :
           {static_cast<engine::Node*>(faceSprite), static_cast<engine::Node*>(noseSprite),
            static_cast<engine::Node*>(mouthSprite), static_cast<engine::Node*>(eyeSprite),
            static_cast<engine::Node*>(avatarItem)}) {
        if (node) node->setVisible(true);
      }
    }
  }
  if (trashItem) trashItem->setVisible(visible);
}

void cloud_obj_view::callbackCamera(engine::Ref*) {
  engine::AudioEngine::getInstance()->playEffect("snd/page_9/camera_2.mp3");
  // Must come before the snapshot so the controls stay out of the image. They return in
  // onCaptureSaved(), or just below when no snapshot starts.
  setSnapshotControlsVisible(false);
  if (!page_frame::takeSnapshot(
          this, visibleSize,
          [this](engine::RenderTexture* t, const std::string& path) { onCaptureSaved(t, path); })) {
    // No completion would come to show the controls again, and the view could not be closed.
    engine::log("cloud_obj_view::callbackCamera: no render target");
    setSnapshotControlsVisible(true);
  }
}

void cloud_obj_view::onCaptureSaved(engine::RenderTexture*, const std::string& path) {
  engine::log("Camera save callback");
  if (!isRunning()) return;  // the view went before its picture was written
  setSnapshotControlsVisible(true);
  popup_capture* popup = popup_capture::create();
  if (!popup) return;
  popup->imagePath = path;
  popup->show();
}
