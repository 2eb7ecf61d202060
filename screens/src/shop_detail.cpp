/*
 * Shows a popup board of ten numbered icons and two large banners, which ask Management for a
 * cross promotion by number. show() adds a dimming layer, parks the board beyond the screen's
 * height, hangs the buttons on it and then lets it bounce to the centre. Icons pass their tag, 1
 * to 10, while the banners pass 101 and 102. The close handler clears boardSprite before it
 * dismisses the popup.
 */
#include "screens/shop_detail.h"

#include <cstdio>

#include "core/Management.h"
#include "core/ScreenParts.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

shop_detail* shop_detail::create() {
  return engine::createRetained<shop_detail>();
}

shop_detail::~shop_detail() {
  engine::log("shop_detail::~shop_detail()");
}

bool shop_detail::init() {
  return PopupFrame::init();
}

// Two rows of five, 190 apart and centred on bgW: number 7 gives k = 1, so x is bgW / 2 - 190 and
// y is 100. Numbers start at 1, since 0 would make k negative.
engine::Vec2 shop_detail::iconPosition(int number, float bgW) {
  const int k = (number - 1) % 5;
  return {bgW / 2 - 380.f + 190.f * static_cast<float>(k), number <= 5 ? 270.f : 100.f};
}

void shop_detail::show() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float W = win.width;
  const float H = win.height;
  addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 100), W, H));
  const bool china = engine::UserDefault::getInstance()->getBoolForKey("ChinaMarket");
  boardSprite = ScreenParts::addSprite(
      this, china ? "img/shop/shop_bg_02.png" : "img/shop/shop_bg_00.png", {W / 2, H + 768.f}, 10);
  // The icons and banners ride on the board; without its picture they stand on the board.
  engine::Node* board = boardSprite ? static_cast<engine::Node*>(boardSprite) : this;
  // Without the board picture the screen width stands in, so the icons still spread around the
  // centre.
  const float bgW = boardSprite ? boardSprite->getContentSize().width : W;

  for (int number = 1; number <= 10; ++number) {
    char picture[64];
    std::snprintf(picture, sizeof picture, "img/moreapps/icon_%d.png", number);
    if (auto* icon = ScreenParts::addButton(
            board, picture, [this](engine::Ref* s) { shop_detail_apps(s); },
            iconPosition(number, bgW), 12)) {
      // The tag is all that tells the icons apart in their shared handler.
      icon->setTag(number);
    }
  }
  // Hangs on the popup and not on the board, so it keeps its place while the board drops in.
  ScreenParts::addButton(
      this, "img/shop/bt_popup_end.png", [this](engine::Ref* s) { shop_detail_onClose(s); },
      {W - 60.f, H - 60.f}, 12);
  if (auto* big = ScreenParts::addButton(
          board, "img/moreapps/big_1.png", [this](engine::Ref* s) { shop_big1(s); },
          {bgW / 2 - 260.f, 520.f}, 12)) {
    big->setScale(1.65f);
  }
  if (auto* big = ScreenParts::addButton(
          board, "img/moreapps/big_2.png", [this](engine::Ref* s) { shop_big2(s); },
          {bgW / 2 + 260.f, 520.f}, 12)) {
    big->setScale(1.65f);
  }
  if (boardSprite) {
    boardSprite->runAction(
        engine::EaseBounceOut::create(engine::MoveTo::create(0.8f, engine::Vec2(W / 2, H / 2))));
  }
  addToCreationScene();
}

void shop_detail::shop_detail_apps(engine::Ref* sender) {
  ScreenParts::playPop();
  const int tag = static_cast<engine::Node*>(sender)->getTag();
  engine::log("%d", tag);
  Management::sharedManagement()->crosspromotion(tag);
}

void shop_detail::shop_big1(engine::Ref*) {
  ScreenParts::playPop();
  Management::sharedManagement()->crosspromotion(101);
}

void shop_detail::shop_big2(engine::Ref*) {
  ScreenParts::playPop();
  Management::sharedManagement()->crosspromotion(102);
}

void shop_detail::shop_detail_onClose(engine::Ref*) {
  ScreenParts::playPop();
  boardSprite = nullptr;
  dismiss();
}
