#pragma once
// A lizard of story page 11: it walks to an egg, chews there and walks off; a touch while it
// stands at the egg slaps it away and defends the egg.

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_11_enemy : public engine::Sprite {
 public:
  // Null when the picture cannot be loaded.
  static page_11_enemy* gameWithName(const char* image);
  bool createWithName(const char* image);
  ~page_11_enemy() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;

  // Where a lizard of `side` comes from, stops at the egg, walks back to, and flies to when
  // slapped, for the visible size `size`.
  static engine::Vec2 startPoint(int side, const engine::Size& size);
  static engine::Vec2 stopPoint(int side, const engine::Size& size);
  static engine::Vec2 leavePoint(int side, const engine::Size& size);
  static engine::Vec2 slapLeavePoint(int side, const engine::Size& size);

  // The slap test; declines every touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Size visibleSize;
  engine::Sprite* slappedSprite = nullptr;
  int isHit = 0;
  int side = 0;
};
