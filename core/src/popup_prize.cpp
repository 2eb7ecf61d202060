/*
 * Drops in the picture of an award, chosen by award number and language, and closes when a touch
 * ends. init() resets the award to 0, so it has to be set between init() and show(). The shared
 * popupShown flag is raised in show() and lowered in dismiss().
 */
#include "core/popup_prize.h"

#include <cstdio>

#include "core/Management.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

popup_prize* popup_prize::create() {
  return engine::createRetained<popup_prize>();
}

popup_prize::~popup_prize() {
  engine::log("popup_prize::~popup_prize()");
}

bool popup_prize::init() {
  award = 0;
  return PopupFrame::init();
}

std::string popup_prize::pictureFor(int award, int language) {
  // Award numbers above 10 have no picture of their own and show as 3.
  if (award > 10) award = 3;
  char name[128];
  // Only language 1 selects the _1 variant: (12, 1) gives img/award/Award3_1.png and (5, 2) gives
  // img/award/Award5_0.png.
  std::snprintf(name, sizeof name, "img/award/Award%d_%d.png", award, language == 1 ? 1 : 0);
  return name;
}

void popup_prize::show() {
  engine::log("popup_prize::show()");
  Management::sharedManagement()->popupShown = true;
  engine::Size win = engine::Director::getInstance()->getWinSize();
  addChild(darkLayer(100), 1);
  // Changes the field itself, so whoever reads it after show() sees 3 as well.
  if (award > 10) award = 3;
  int language = engine::UserDefault::getInstance()->getIntegerForKey("language");
  if (engine::Sprite* picture = spriteOrBlank(pictureFor(award, language))) {
    picture->setPosition(win.width / 2, win.height);
    addChild(picture, 5);
    dropIn(picture);
  }
  addToCreationScene();
}

void popup_prize::onTouchEnded(engine::Touch*, engine::Event*) {
  dismiss();
}

void popup_prize::dismiss() {
  Management::sharedManagement()->popupShown = false;
  PopupFrame::dismiss();
}
