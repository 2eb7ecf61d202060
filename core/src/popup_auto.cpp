/*
 * Shows a text over a picture in the middle of the screen. show() builds the picture and label,
 * then attaches the popup through the base; the text must be set before that, because the label
 * takes it there. dismiss() stops the popup's own actions and timers before the base takes it
 * down.
 */
#include "core/popup_auto.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

popup_auto* popup_auto::create() {
  engine::log("popup_auto::create()");
  return engine::createRetained<popup_auto>();
}

popup_auto::~popup_auto() {
  engine::log("popup_auto::~popup_auto()");
}

bool popup_auto::init() {
  return PopupFrame::init();
}

void popup_auto::show() {
  engine::Size win = engine::Director::getInstance()->getWinSize();
  if (engine::Sprite* background = spriteOrBlank("img/popup/popup_2.png")) {
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background);
    engine::Size s = background->getContentSize();
    // The wrap box is smaller than the picture: 600 x 400 leaves 400 x 300 for the text.
    engine::Label* label = engine::Label::createWithSystemFont(
        text, "Arial", 25, engine::Size(s.width - 200, s.height - 100),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(s.width / 2 + 90, s.height / 2 + 20);
    label->setColor(engine::Color3B(77, 54, 9));
    background->addChild(label, 10);
    background->setScale(1.0f);
  }
  addToCreationScene();
}

void popup_auto::dismiss() {
  stopAllActions();
  unscheduleAllCallbacks();
  PopupFrame::dismiss();
}
