/*
 * Slides an app icon button up into the corner and, when it is tapped, opens the board that the
 * derived class supplies through openBoard. Opened boards are held in boards_, so leaving the
 * stage closes those still open.
 */
#include "screens/CornerPromotion.h"

#include <cstdio>

#include "core/PopupFrame.h"
#include "core/ScreenParts.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/MenuItemImage.h"

bool CornerPromotion::initWithIcon(int iconNumber) {
  if (!engine::Layer::init()) return false;
  char picture[64];
  std::snprintf(picture, sizeof picture, "img/moreapps/icon_%d.png", iconNumber);
  icon_ = ScreenParts::addButton(
      this, picture, [this](engine::Ref* s) { callbackapp(s); }, {kStartX, kStartY}, 12);
  // Without its picture there is no button, but set-up still succeeds.
  if (icon_) {
    icon_->setScale(1.0f);
    // Rests with its centre at (90, 90) 2.2 s after set-up.
    icon_->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.f), engine::MoveBy::create(1.f, engine::Vec2(0.f, 210.f)),
        engine::MoveBy::create(0.2f, engine::Vec2(0.f, -10.f))));
  }
  return true;
}

void CornerPromotion::onEnter() {
  engine::Layer::onEnter();
  engine::log("%s", logName());
}

void CornerPromotion::onExit() {
  boards_.closeAll();
  unscheduleAllCallbacks();
  removeAllChildren();
  // The button went with the children, so the pointer must not outlive them.
  icon_ = nullptr;
  engine::Layer::onExit();
}

void CornerPromotion::callbackapp(engine::Ref*) {
  ScreenParts::playPop();
  if (PopupFrame* board = openBoard()) boards_.hold(board);
}
