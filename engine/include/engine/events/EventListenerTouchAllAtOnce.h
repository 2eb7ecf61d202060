#pragma once
// A touch listener called once per phase with every finger that no one-by-one listener swallowed.

#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace engine {

class Touch;

class EventListenerTouchAllAtOnce : public EventListener {
 public:
  using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;
  static EventListenerTouchAllAtOnce* create();
  // A listener whose began, moved and ended call the handler's members of those names, the way
  // every screen binds them; onTouchesCancelled is left to the caller.
  template <typename Handler>
  static EventListenerTouchAllAtOnce* createFor(Handler* handler) {
    EventListenerTouchAllAtOnce* listener = create();
    listener->onTouchesBegan = [handler](const std::vector<Touch*>& t, Event* e) {
      handler->onTouchesBegan(t, e);
    };
    listener->onTouchesMoved = [handler](const std::vector<Touch*>& t, Event* e) {
      handler->onTouchesMoved(t, e);
    };
    listener->onTouchesEnded = [handler](const std::vector<Touch*>& t, Event* e) {
      handler->onTouchesEnded(t, e);
    };
    return listener;
  }
  EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
  bool init() { return true; }

  bool checkAvailable() const override {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
  }

  Callback onTouchesBegan;
  Callback onTouchesMoved;
  Callback onTouchesEnded;
  Callback onTouchesCancelled;
};

}  // namespace engine
