#pragma once
// The handle of page 18's capsule machine: its knob lights when a coin drops in, and a touch
// on the lit handle turns it and starts the machine. It answers within twice its size around
// its centre.

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_18_handle : public engine::Sprite {
 public:
  // Null when the picture cannot be loaded.
  static page_18_handle* gameWithName(const char* name);
  bool createWithName(const char* name);
  void onEnter() override;
  void onExit() override;

  // Twice the bounding box in each direction, centred on the anchor.
  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;
  // Lights the knob 0.35 s from now, as the coin arrives in the slot.
  void setCoin();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Sprite* handleKnob = nullptr;
  engine::Size visibleSize;
};
