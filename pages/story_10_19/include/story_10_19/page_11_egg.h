#pragma once
// An egg of story page 11: it wobbles once the lizards have gone, cracks at a touch, opens at the
// next with the child's drawing hatching out, and counts the touches on the hatched drawing.

#include <string>

#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class page_11_egg : public engine::Sprite {
 public:
  static constexpr int kWaiting = 0;
  static constexpr int kWobbling = 100;
  static constexpr int kCracked = 200;
  static constexpr int kOpen = 300;
  static constexpr int kTapsToRetry = 5;

  // Null when the egg picture cannot be loaded.
  static page_11_egg* gameWithName(const char* image, const char* brokenImage);
  bool createWithName(const char* image, const char* brokenImage);
  ~page_11_egg() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;

  void setVibe();
  void playSound();
  void setBreak();
  void openEgg();

  // Declines every touch, so the page's own handlers still see it.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Size visibleSize;
  engine::Sprite* brokenSprite = nullptr;
  engine::Sprite* topShell = nullptr;  // gone once it has flown off
  engine::Sprite* bottomShell = nullptr;
  engine::Sprite* drawingSprite = nullptr;  // null when the drawing cannot be made
  int eggStatus = kWaiting;
  int eggIndex = 0;  // 0 right, 1 left, 2 middle
  std::string drawingPath;
  int hatchTaps = 0;

 private:
  void hop();
};
