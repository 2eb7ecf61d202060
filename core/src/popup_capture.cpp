/*
 * Shows a saved picture with a share button under it and closes on a tap. show() raises the shared
 * popupShown flag and dismiss() lowers it, so closing has to go through dismiss() or the flag
 * stays set. The share button hands the image path to Management and leaves the popup open.
 */
#include "core/popup_capture.h"

#include "core/Management.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

popup_capture* popup_capture::create() {
  return engine::createRetained<popup_capture>();
}

popup_capture::~popup_capture() {
  engine::log("popup_capture::~popup_capture()");
}

bool popup_capture::init() {
  return PopupFrame::init();
}

void popup_capture::show() {
  engine::log("popup_capture::show()");
  Management::sharedManagement()->popupShown = true;
  engine::Size win = engine::Director::getInstance()->getWinSize();
  addChild(darkLayer(200), 1);

  engine::Sprite* picture = engine::Sprite::create(imagePath);
  // Remembered before the blank picture takes over the pointer, since afterwards a missing file
  // can no longer be told apart.
  const bool haveSnapshot = picture != nullptr;
  if (!picture) picture = engine::Sprite::create(kBlankPicture);
  if (picture) {
    // Placed 50 above the top edge as the starting point for dropIn() below.
    picture->setPosition(win.width / 2, win.height + 50);
    addChild(picture, 5);
    picture->setScale(0.6f);
    // A snapshot that was not written has nothing to share; the popup still closes on a tap.
    engine::MenuItemImage* share =
        haveSnapshot
            ? buttonOrBlank("img/btn/btn_down.png",
                            [this](engine::Ref* sender) { popup_capture_onClickOk(sender); })
            : nullptr;
    if (share) {
      engine::Menu* menu = engine::Menu::create(share);
      // As a child of the picture the button moves and scales with it: -80 puts it below the lower
      // edge, and 1.5 x 0.6 shows it at 0.9.
      picture->addChild(menu, 11);
      menu->setPosition(picture->getContentSize().width / 2, -80);
      share->setScale(1.5f);
    }
    dropIn(picture);
  }
  addToCreationScene();
}

void popup_capture::popup_capture_onClickOk(engine::Ref*) {
  engine::AudioEngine::getInstance()->playEffect("snd/sfx/pop_small.wav", false, 1, 0, 1);
  Management::sharedManagement()->saveSns(std::string(imagePath));
}

void popup_capture::onTouchEnded(engine::Touch*, engine::Event*) {
  dismiss();
}

void popup_capture::dismiss() {
  Management::sharedManagement()->popupShown = false;
  PopupFrame::dismiss();
}
