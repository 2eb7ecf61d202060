#pragma once
// Delivers touches, keys, accelerometer readings and custom events to listeners in priority
// order: fixed priorities below 0, then scene-graph listeners topmost first (global z, then local
// z, then tree order), then fixed priorities above 0. Adding and removing listeners from inside
// a callback is safe: a listener added during a dispatch is first called by the next one, and a
// removed one is not called again.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/EventTouch.h"

namespace engine {

class Event;
class EventKeyboard;
class EventListener;
class Node;
class Touch;
struct Acceleration;

class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  // The listener follows `node`: paused while the node is off stage, removed by its clean-up.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Fixed priority, not 0: below 0 before the scene-graph listeners, above 0 after them.
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  void removeEventListenersForType(int listenerType);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);
  // A disabled dispatcher delivers nothing (a transition disables it while it runs), but still
  // forgets the fingers that end or are cancelled meanwhile.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Touch phases, by finger id and location in points. Fingers that end or are cancelled are
  // forgotten; a "began" for a finger that is already down is ignored.
  struct TouchPoint {
    int id = 0;
    Vec2 location;
  };
  void dispatchTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points);
  void dispatchKey(int keyCode, bool pressed);
  void dispatchAcceleration(const Acceleration& acc);
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
  // Delivers keyboard, acceleration and custom events (touches go through dispatchTouches).
  void dispatchEvent(Event* event);

  size_t getListenerCount() const { return listeners_.size(); }
  bool hasEventListener(const EventListener* listener) const;
  // Fingers currently down.
  size_t getActiveTouchCount() const { return touches_.size(); }

 private:
  // Registered listeners of `type` (and custom id) in dispatch order, each retained until the
  // caller releases the snapshot.
  std::vector<EventListener*> sortedListeners(int type, const std::string* customId);
  void releaseSnapshot(std::vector<EventListener*>& snapshot);
  bool callable(const EventListener* listener) const;
  void addListener(EventListener* listener);
  // The finger is up: no listener holds a claim on it, and it is no longer down.
  void forgetTouch(Touch* touch);

  std::vector<EventListener*> listeners_;  // registered, retained, in the order they were added
  std::map<int, Touch*> touches_;          // fingers down, by id
  bool enabled_ = true;
  uint64_t orderStamp_ = 0;
};

}  // namespace engine
