#pragma once
// A popcorn kernel of story page 7: a copy of the child's drawing with a circle body that waits
// parked above the screen until the pot bursts, and reports itself to the page once it has
// fallen out of the screen beyond one of its sides.

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_7_obj : public engine::Sprite {
 public:
  // Null when the picture cannot be loaded.
  static page_7_obj* gameWithName(const char* file);
  bool createWithName(const char* file);
  ~page_7_obj() override;

  void onEnter() override;
  void onExit() override;
  // Hands the kernel to the page once it is out below and beyond a side.
  void update(float dt) override;

  // The bounding box (scaled and turned) centred on the anchor.
  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;

  // A kernel never claims a touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Size visibleSize;
  int isOut = 0;       // 1 parked or not yet released: the per-frame check does nothing
  int startIndex = 0;  // its slot in page_7::kernels and page_7::popcornStarts
};
