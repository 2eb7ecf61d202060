#pragma once
// The boy of story page 12: he sinks while he is in his sinking pose between hops.

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_12_player : public engine::Sprite {
 public:
  static constexpr float kSinkPerFrame = 5.f;

  // Null when the picture cannot be loaded.
  static page_12_player* gameWithName(const char* image);
  bool createWithName(const char* image);
  ~page_12_player() override;

  void onEnter() override;
  void onExit() override;
  // Sinks by 5 points a frame while playing and falling.
  void update(float dt) override;

  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;

  // Declines every touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Size visibleSize;
  int playState = 0;  // 0 standing, 1 playing
  int isFalling = 0;  // 1 in the sinking pose after a hop
};
