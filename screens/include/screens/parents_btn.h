#pragma once
// The hold-to-open tab for parents in the home screen's bottom-right corner: a finger that goes
// down in the corner makes it rise for 2 s, and only a finger that stays down, near the corner,
// for the whole rise opens the corner for parents. Letting go, or wandering off, drops it back.

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class parents_btn : public engine::Sprite {
 public:
  static constexpr float kRiseSeconds = 2.f;

  // Always a tab, even when its picture cannot be loaded: its touch zone is a screen area.
  static parents_btn* gameWithName(const char* file);
  bool createWithName(const char* file);

  ~parents_btn() override;
  void onEnter() override;
  void onExit() override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // Opens the corner for parents on the live home screen.
  void callBtn();

  // Where the tab rests, below the bottom edge, and where its rise ends.
  engine::Vec2 restPosition() const;

  engine::Size visibleSize;
  int isHeld = 0;  // 1 while a finger that went down in the corner holds the tab

 private:
  void dropBack();
};
