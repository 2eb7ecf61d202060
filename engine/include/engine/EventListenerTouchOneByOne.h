#pragma once
// A touch listener called per finger: a finger it claims in onTouchBegan comes back to it for
// moved, ended and cancelled; with swallowing, a claimed finger reaches no listener below it.

#include <functional>
#include <vector>

#include "engine/EventListener.h"

namespace engine {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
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
