#pragma once
// A plate of story page 13: each tap feeds the monkey one piece; an empty plate brings up its
// minion and is refilled with copies of the child's drawing, the watermelon plate with one.

#include <array>

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_13_plate : public engine::Sprite {
 public:
  static constexpr int kApple = 1;
  static constexpr int kGrapes = 2;
  static constexpr int kWatermelon = 3;
  static constexpr int kEating = 0;
  static constexpr int kWaiting = 1;
  static constexpr int kSingleCopy = 2;

  // Null when the plate picture cannot be loaded.
  static page_13_plate* gameWithName(const char* path);
  bool createWithName(const char* path);
  ~page_13_plate() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;

  // The first pieces of the plate's fruit.
  void createFruit();
  // Fills the plate again with copies of the drawing and counts an eat point.
  void refill();
  // How many pieces the plate's fruit comes in.
  int pieceCount() const;

  // The tap rule; never claims the touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Size visibleSize;
  int fruitKind = 0;
  int plateState = kEating;
  int eatenCount = 0;
  std::array<engine::Sprite*, 7> pieces{};  // slots 1 to 6; empty slots are null
  engine::Sprite* grapeStem = nullptr;
  unsigned int effectId = 0;

 private:
  void hidePiece(int slot);
  // Puts a copy of the drawing in `slot`, or leaves the slot empty when it cannot be made.
  void putCopy(int slot, const engine::Vec2& at, int z, float scale);
};
