/*
 * Shows a picture with a text below it and closes when a touch ends. create() returns the popup
 * retained and dismiss() gives that reference back; the text has to be set before show(), which
 * copies it into the label.
 */
#include "core/popup_alert.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

popup_alert* popup_alert::create() {
  return engine::createRetained<popup_alert>();
}

popup_alert::~popup_alert() {
  engine::log("popup_alert::~popup_alert()");
}

bool popup_alert::init() {
  return PopupFrame::init();
}

void popup_alert::show() {
  engine::log("popup_alert::show()");
  engine::Size win = engine::Director::getInstance()->getWinSize();
  if (engine::Sprite* picture = spriteOrBlank("img/popup/popup_airplanemode.png")) {
    picture->setPosition(win.width / 2, win.height / 2 + 130);
    addChild(picture, 5);
    engine::Size s = picture->getContentSize();
    engine::Label* label = engine::Label::createWithSystemFont(
        text, "Arial", 31, s, engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Measured from the picture's lower left corner, so the label's centre lies 90 below the
    // picture; as its child, it scales along in popIn().
    label->setPosition(s.width / 2, -90);
    label->setColor(engine::Color3B(255, 255, 255));
    picture->addChild(label, 10);
    popIn(picture);
  }
  addToCreationScene();
}

void popup_alert::onTouchEnded(engine::Touch*, engine::Event*) {
  dismiss();
}
