/*
 * Shows one of up to three child nodes according to the item's enabled and selected state. Setting
 * a picture goes through replaceImage(), and each change of picture or state ends in
 * updateImagesVisibility(), which works out all three visibility flags afresh. The pictures are
 * held alive as children; the slots are plain pointers to them.
 */
#include "engine/scene/MenuItemSprite.h"

namespace engine {

namespace {
constexpr int kNormalTag = 0x1;
constexpr int kSelectedTag = 0x2;
constexpr int kDisabledTag = 0x3;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected) {
  return create(normal, selected, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
  return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
  auto* item = new MenuItemSprite();
  if (item->initWithNormalSprite(normal, selected, disabled, callback)) {
    return static_cast<MenuItemSprite*>(item->autorelease());
  }
  delete item;
  return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const Callback& callback) {
  // Only the normal picture is required, since it gives the item its size and stands in for the
  // others.
  if (normal == nullptr) return false;
  if (!initWithCallback(callback)) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
  if (image == slot) return;
  // The old picture is cleaned up as well as detached, so its actions and timers end here.
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    // addChild() refuses a node that has a parent. Detaching without cleanup keeps the picture's
    // running actions.
    if (image->getParent()) image->removeFromParentAndCleanup(false);
    // Pictures fill the item from its lower-left corner.
    image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    image->setPosition(Vec2::ZERO);
    addChild(image, 0, tag);
  }
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(normal_, image, kNormalTag);
  // The other two pictures never change the item's size, so the touch area stays the same across
  // states.
  if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
  replaceImage(selected_, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
  replaceImage(disabled_, image, kDisabledTag);
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// A disabled item without a disabled picture shows the normal one, even while selected; a selected
// item without a selected picture does the same.
void MenuItemSprite::updateImagesVisibility() {
  bool showNormal = true;
  bool showSelected = false;
  bool showDisabled = false;
  if (!isEnabled()) {
    if (disabled_) {
      showNormal = false;
      showDisabled = true;
    }
  } else if (isSelected() && selected_) {
    showNormal = false;
    showSelected = true;
  }
  if (normal_) normal_->setVisible(showNormal);
  if (selected_) selected_->setVisible(showSelected);
  if (disabled_) disabled_->setVisible(showDisabled);
}

}  // namespace engine
