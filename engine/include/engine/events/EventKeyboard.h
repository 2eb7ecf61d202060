#pragma once
// A key press or release. The Android back key is KEY_BACK, code 6 (the same code as escape).

#include "engine/events/Event.h"

namespace engine {

class EventKeyboard : public Event {
 public:
  enum class KeyCode {
    KEY_NONE = 0,
    KEY_PAUSE = 1,
    KEY_SCROLL_LOCK = 2,
    KEY_PRINT = 3,
    KEY_SYSREQ = 4,
    KEY_BREAK = 5,
    KEY_ESCAPE = 6,
    KEY_BACK = KEY_ESCAPE,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_BACK_TAB = 9,
    KEY_RETURN = 10,
    KEY_CAPS_LOCK = 11,
    KEY_SHIFT = 12,
    KEY_CTRL = 14,
    KEY_ALT = 16,
    KEY_MENU = 18,
    KEY_SPACE = 59,
    KEY_ENTER = 164,
  };

  EventKeyboard(KeyCode code, bool pressed)
      : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
  KeyCode getKeyCode() const { return code_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode code_;
  bool pressed_;
};

}  // namespace engine
