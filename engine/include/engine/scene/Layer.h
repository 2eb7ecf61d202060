#pragma once
// A screen-sized container node placed by its lower-left corner, the usual root of a screen.

#include <vector>

#include "engine/events/EventKeyboard.h"
#include "engine/scene/Node.h"

namespace engine {

struct Acceleration;
class Event;
class Touch;

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;

  // Default handlers that screens bind their listeners to and override; they do nothing (and
  // onTouchBegan claims nothing).
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
  virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
  virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
  virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
  virtual void onAcceleration(Acceleration* acceleration, Event* event);
};

}  // namespace engine
