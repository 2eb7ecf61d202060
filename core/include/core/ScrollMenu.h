#pragma once
// A menu for buttons inside a scroll view: its touch listener does not swallow, so the view
// beneath still scrolls, and a button fires only when the finger is lifted within 25 points of
// where it went down on each axis.

#include <vector>

#include "engine/scene/Menu.h"

class ScrollMenu : public engine::Menu {
 public:
  // How far the finger may travel on each axis between down and up for a tap (border included).
  static constexpr float kTapSlop = 25.f;

  static ScrollMenu* create(engine::MenuItem* item);
  static ScrollMenu* createWithArray(const std::vector<engine::MenuItem*>& items);
  bool initWithItems(const std::vector<engine::MenuItem*>& items);

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  const engine::Vec2& getStartPoint() const { return startPoint_; }
  const engine::Vec2& getEndPoint() const { return endPoint_; }

 private:
  engine::Vec2 startPoint_;  // world point where the current touch went down
  engine::Vec2 endPoint_;    // world point where it was lifted
};
