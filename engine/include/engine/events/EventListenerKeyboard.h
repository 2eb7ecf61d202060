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
  // A listener whose releases call the handler's onKeyReleased, the way screens take the back
  // key; presses are left to the caller.
  template <typename Handler>
  static EventListenerKeyboard* createFor(Handler* handler) {
    EventListenerKeyboard* listener = create();
    listener->onKeyReleased = [handler](EventKeyboard::KeyCode code, Event* e) {
      handler->onKeyReleased(code, e);
    };
    return listener;
  }
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
  bool init() { return true; }

  bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

  Callback onKeyPressed;
  Callback onKeyReleased;
};

}  // namespace engine
