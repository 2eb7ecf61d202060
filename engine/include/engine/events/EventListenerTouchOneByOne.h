#pragma once
// A touch listener called per finger: a finger it claims in onTouchBegan comes back to it for
// moved, ended and cancelled; with swallowing, a claimed finger reaches no listener below it.

#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace engine {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  // A listener whose began, moved and ended call the handler's members of those names, the
  // way every node that handles its own touches binds them; onTouchCancelled is left to the
  // caller, since few handlers have one.
  template <typename Handler>
  static EventListenerTouchOneByOne* createFor(Handler* handler, bool swallow) {
    EventListenerTouchOneByOne* listener = create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [handler](Touch* t, Event* e) { return handler->onTouchBegan(t, e); };
    listener->onTouchMoved = [handler](Touch* t, Event* e) { handler->onTouchMoved(t, e); };
    listener->onTouchEnded = [handler](Touch* t, Event* e) { handler->onTouchEnded(t, e); };
    return listener;
  }
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
  bool init() { return true; }

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }
  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
  // Fingers claimed and not yet ended.
  const std::vector<Touch*>& getClaimedTouches() const { return claimed_; }

  // Returns true to claim the finger.
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::vector<Touch*> claimed_;
};

}  // namespace engine
