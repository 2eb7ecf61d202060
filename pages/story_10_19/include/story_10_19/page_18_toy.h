#pragma once
// A toy of page 18's capsule machine: one of five kinds, carrying copies of the drawing, that
// pops out of the opened capsule, is launched under gravity and can be dragged and flung; it
// removes itself once it has fallen below the page.

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Sequence;
class Touch;
}  // namespace engine

class page_18_toy : public engine::Sprite {
 public:
  static constexpr int kKindCount = 5;

  // Null when the kind's picture cannot be loaded; `name` is not read, `path` is the drawing.
  static page_18_toy* gameWithName(const char* name, int kind, const std::string& path);
  bool createWithName(const char* name, int kind, const std::string& path);
  ~page_18_toy() override;
  void onEnter() override;
  void onExit() override;
  // Leaves the page once it has fallen below it.
  void update(float dt) override;

  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // A cancelled touch ends the drag as a lifted one does, so the toy never stays without its
  // body in mid-air.
  void onTouchCancelled(engine::Touch* touch, engine::Event* event);

  // The sound of toy kind 1 to 5.
  static const char* kindSound(int kind);
  // The machine's pop: a squash and stretch of scales ending at (lastX, lastY).
  static engine::Sequence* pop(float lastX, float lastY);

  int toyKind = 0;
  engine::Vec2 dragLocation;
  engine::Vec2 dragPreviousLocation;
  engine::Size visibleSize;

 private:
  // Gives the body back to the world and flings it with the last drag step.
  void endDrag();
};
