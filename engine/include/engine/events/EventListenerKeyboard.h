#pragma once
// Key presses and releases; the back key arrives as EventKeyboard::KeyCode::KEY_BACK.

#include <functional>

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
 public:
  using Callback = std::function<void(EventKeyboard::KeyCode, Event*)>;
  static EventListenerKeyboard* create();
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
  bool init() { return true; }

  bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

  Callback onKeyPressed;
  Callback onKeyReleased;
};

}  // namespace engine
