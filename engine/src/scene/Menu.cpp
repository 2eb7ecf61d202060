/*
 * Lets one touch at a time pick an item among the menu's children. A touch that begins on an item
 * moves the menu from WAITING to TRACKING_TOUCH; moves shift the highlight, and the end activates
 * whatever item is highlighted then. Cancelling, leaving the scene or removing the highlighted
 * item returns to WAITING without activating anything.
 */
#include "engine/scene/Menu.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/MenuItem.h"

namespace engine {

Menu* Menu::create() {
  return createWithArray({});
}

Menu* Menu::createWithItem(MenuItem* item) {
  return createWithArray({item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* menu = new Menu();
  if (menu->initWithArray(items)) return static_cast<Menu*>(menu->autorelease());
  delete menu;
  return nullptr;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  enabled_ = true;
  // Screen-sized, with its lower-left corner at the screen's centre: an item at (0, 0) sits in
  // the middle of the screen.
  Size win = getContentSize();
  setPosition(win.width / 2.f, win.height / 2.f);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  int z = 0;
  for (MenuItem* item : items) {
    // Null entries are skipped and use up no z value: {a, null, b} puts a at 0 and b at 1.
    if (item) addChild(item, z++);
  }
  state_ = State::WAITING;
  selectedItem_ = nullptr;

  listener_ = EventListenerTouchOneByOne::createFor(this, true);
  listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
  if (child != nullptr && child == selectedItem_) {
    // Drops the pointer before the child can be destroyed; the rest of the touch is then ignored
    // because the menu is waiting.
    selectedItem_ = nullptr;
    state_ = State::WAITING;
  }
  Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
  if (state_ == State::TRACKING_TOUCH) {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::WAITING;
  }
  Layer::onExit();
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/) {
  // A second finger is refused while the first is being tracked.
  if (state_ != State::WAITING || !visible_ || !enabled_) return false;
  // A hidden ancestor hides the menu too, though visible_ covers only this node.
  for (Node* c = parent_; c != nullptr; c = c->getParent()) {
    if (!c->isVisible()) return false;
  }
  selectedItem_ = getItemForTouch(touch);
  if (selectedItem_ == nullptr) return false;
  state_ = State::TRACKING_TOUCH;
  selectedItem_->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/) {
  if (state_ != State::TRACKING_TOUCH) return;
  MenuItem* item = getItemForTouch(touch);
  if (item == selectedItem_) return;
  if (selectedItem_) selectedItem_->unselected();
  // May become null when the finger slides off. Tracking goes on, so sliding onto an item later
  // highlights that one, and lifting outside activates nothing.
  selectedItem_ = item;
  if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {
  if (state_ != State::TRACKING_TOUCH) return;
  // The callback may remove this menu (or its screen); stay alive until it returns.
  retain();
  MenuItem* item = selectedItem_;
  // The state is reset before the callback runs, so a callback that removes the item or the menu
  // finds no touch in progress.
  selectedItem_ = nullptr;
  state_ = State::WAITING;
  if (item) {
    item->retain();
    item->unselected();
    item->activate();
    item->release();
  }
  release();
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
  if (state_ != State::TRACKING_TOUCH) return;
  retain();
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = nullptr;
  state_ = State::WAITING;
  release();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
  if (touch == nullptr) return nullptr;
  const Vec2 location = touch->getLocation();
  const auto& children = getChildren();
  // Children are sorted from back to front, so the reverse walk finds the topmost item first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
    // Testing in the item's own space takes its rotation and scale, and those of its ancestors,
    // into account.
    Vec2 local = item->convertToNodeSpace(location);
    Size size = item->getContentSize();
    if (Rect(0.f, 0.f, size.width, size.height).containsPoint(local)) return item;
  }
  return nullptr;
}

}  // namespace engine
