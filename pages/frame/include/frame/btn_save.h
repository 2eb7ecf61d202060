#pragma once
// The save tab of the drawing page: a pull tab that slides down while the child holds it and
// starts the save when the slide ends; letting go or sliding off sends it back up.

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class btn_save : public engine::Sprite {
 public:
  static constexpr float kSlideSeconds = 1.3f;
  static constexpr float kBackSeconds = 0.15f;

  static btn_save* gameWithName(const std::string& name);

  ~btn_save() override;
  void onEnter() override;
  void onExit() override;

  // Shows the picture `name` (a missing picture still makes a tab) and resets the state.
  bool createWithName(const std::string& name);
  // The tab's bounding-box size centred on its anchor.
  engine::Rect getRect() const;
  bool containsTouchLocation(engine::Touch* touch) const;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // The end of the slide: starts the drawing page's save.
  void callBtn();

  engine::Size visibleSize;  // taken on entering the stage
  int holdState = 0;         // 0 resting, 1 held and sliding down
  bool isDone = false;       // the save was started; every later touch is ignored

 private:
  // Back up, 30 points above where the tab started.
  void slideBack();
};
