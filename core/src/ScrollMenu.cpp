/*
 * A menu for use inside a scroll view: it lets touches through to the view and takes a finger that
 * moved too far as scrolling, not as a tap.
 */
#include "core/ScrollMenu.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

ScrollMenu* ScrollMenu::create(engine::MenuItem* item) {
  return createWithArray(std::vector<engine::MenuItem*>{item});
}

ScrollMenu* ScrollMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
  auto* menu = new ScrollMenu();
  if (menu->initWithItems(items)) {
    menu->autorelease();
    return menu;
  }
  delete menu;
  return nullptr;
}

bool ScrollMenu::initWithItems(const std::vector<engine::MenuItem*>& items) {
  // The order matters: the base call registers the menu's listener, so the removal has to follow
  // it, and the new listener must come after the removal.
  if (!initWithArray(items)) return false;
  // The menu's own listener swallows; replace it by one that lets the scroll view see the touch.
  getEventDispatcher()->removeEventListenersForTarget(this, false);
  auto* listener = engine::EventListenerTouchOneByOne::createFor(this, false);
  listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
    engine::Menu::onTouchCancelled(t, e);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  listener_ = listener;
  return true;
}

bool ScrollMenu::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  startPoint_ = touch->getStartLocation();
  return engine::Menu::onTouchBegan(touch, event);
}

void ScrollMenu::onTouchMoved(engine::Touch* touch, engine::Event* event) {
  engine::Menu::onTouchMoved(touch, event);
}

void ScrollMenu::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  endPoint_ = touch->getLocation();
  engine::Vec2 d = startPoint_ - endPoint_;
  // Compares just the start and end points, each axis on its own. A distance of exactly kTapSlop
  // is still a tap, and so is a finger that wanders off and returns.
  if (d.x > kTapSlop || d.y > kTapSlop || d.x < -kTapSlop || d.y < -kTapSlop) {
    engine::Menu::onTouchCancelled(touch, event);
  } else {
    engine::Menu::onTouchEnded(touch, event);
  }
}
