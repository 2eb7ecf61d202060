#pragma once
// A copy of the drawing thrown by page 19's hot spots: a physics circle launched upwards to a
// random side, which lands on the floor or falls off it and removes itself below the page. It
// swallows touches that begin on it, so nothing under it can be touched through it.

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_19_obj : public engine::Sprite {
 public:
  // Null when the picture cannot be loaded.
  static page_19_obj* gameWithName(const char* path);
  bool createWithName(const char* path);
  ~page_19_obj() override;
  void onEnter() override;
  void onExit() override;
  // Leaves the page once it has fallen below it.
  void update(float dt) override;

  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Size visibleSize;
};
