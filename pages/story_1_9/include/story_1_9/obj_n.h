#pragma once
// A fruit of story page 1: a copy of the child's drawing that wobbles when tapped or rubbed and
// falls once it has been touched enough, then removes itself when it leaves the screen.

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class obj_n : public engine::Sprite {
 public:
  static constexpr int kHanging = 0;
  static constexpr int kFalling = 100;
  static constexpr int kFallingRubbable = 1;  // 0.3 s after a touch ends while it falls

  // Null when the picture cannot be loaded.
  static obj_n* gameWithName(const char* path);
  bool createWithName(const char* path);

  void onEnter() override;
  void onExit() override;
  // Leaves the page once it is off screen.
  void update(float dt) override;

  // The bounding box (scaled and turned) centred on the anchor.
  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;
  void setStatus();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  int touchCount = 0;  // taps and rub steps, never reset
  int status = kHanging;
  engine::Size visibleSize;

 private:
  void wobble();
  void fall();
};
