#pragma once
// A stamp of story page 14: a copy of the child's drawing that can be rubbed out a second after
// it was stamped; enough rubbing wipes it away.

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_14_obj : public engine::Sprite {
 public:
  static constexpr int kNew = 0;
  static constexpr int kRubbable = 1;
  static constexpr int kWiped = 2;
  static constexpr int kRubsToWipe = 10;  // the move after the tenth wipes the stamp

  // Null when the drawing cannot be loaded.
  static page_14_obj* gameWithName(const char* path);
  bool createWithName(const char* path);
  ~page_14_obj() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;
  void setStatus();

  // Claims every touch while the stamp can be rubbed.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  // The rub rule.
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Size visibleSize;
  int stampStatus = kNew;
  int rubCount = 0;
};
