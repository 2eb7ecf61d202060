/*
 * Asks a yes/no question on a dimmed screen. init() makes both buttons and show() places them on
 * the background picture, so text and delegate can be set in between. A tap goes to the delegate
 * with this popup and its index, and the popup stays open until something dismisses it; only
 * without a delegate does it close itself.
 */
#include "core/popup_message.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

popup_message* popup_message::create() {
  return engine::createRetained<popup_message>();
}

popup_message::~popup_message() {
  // Gives back the references taken in init(), even if show() never put the buttons in the tree.
  if (yes_) yes_->release();
  if (no_) no_->release();
  engine::log("popup_message::~popup_message()");
}

bool popup_message::init() {
  index_ = 0;
  text_.reset();
  yes_ = buttonOrBlank("img/popup/btn_yes.png",
                       [this](engine::Ref* sender) { popup_message_onClickOk(sender); });
  no_ = buttonOrBlank("img/popup/btn_no.png",
                      [this](engine::Ref* sender) { popup_message_onClickCancel(sender); });
  // The buttons have no parent until show(), so without a reference of their own they would be
  // freed with the autorelease pool.
  if (yes_) yes_->retain();
  if (no_) no_->retain();
  return PopupFrame::init();
}

void popup_message::show() {
  engine::Size win = engine::Director::getInstance()->getWinSize();
  addChild(darkLayer(50), 0);

  background_ = spriteOrBlank("img/popup/popup_bg.png");
  if (background_) {
    background_->setPosition(win.width / 2, win.height / 2);
    addChild(background_);
    engine::Size bg = background_->getContentSize();
    // An unset text leaves the popup with only its buttons.
    if (text_) {
      engine::Label* label = engine::Label::createWithSystemFont(
          *text_, "Arial", 25, engine::Size(bg.width - 100, bg.height - 100),
          engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
      label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      label->setPosition(bg.width / 2, bg.height / 2 + 20);
      label->setColor(engine::Color3B(102, 102, 102));
      background_->addChild(label);
    }
    auto addButton = [&](engine::MenuItemImage* item, float x) {
      if (!item) return;
      engine::Menu* menu = engine::Menu::create(item);
      menu->setGlobalZOrder(static_cast<float>(kTopZOrder));
      menu->setPosition(x, 60);
      background_->addChild(menu);
    };
    // With a background 600 wide the buttons sit at x = 150 and 450.
    addButton(yes_, bg.width / 2 - 150);
    addButton(no_, bg.width / 2 + 150);
    popIn(background_);
  }
  addToCreationScene();
}

void popup_message::popup_message_onClickOk(engine::Ref*) {
  if (delegate_) {
    delegate_->popup_message_onClickOk(this, index_);
  } else {
    // A question nobody listens to could otherwise never be closed.
    dismiss();
  }
}

void popup_message::popup_message_onClickCancel(engine::Ref*) {
  if (delegate_) {
    delegate_->popup_message_onClickCancel(this, index_);
  } else {
    dismiss();
  }
}
