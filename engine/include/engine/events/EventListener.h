#pragma once
// The base of every listener: its kind, the node it follows (scene-graph priority) or its fixed
// priority, and the enabled and paused flags the dispatcher checks before each call.

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class Node;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, ACCELERATION, CUSTOM };

  Type getType() const { return type_; }
  // A disabled listener stays registered but is not called.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Paused while its node is off stage.
  bool isPaused() const { return paused_; }
  bool isRegistered() const { return registered_; }
  Node* getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  // For custom listeners: the event name they answer to.
  const std::string& getListenerId() const { return listenerId_; }

  // Whether it has the callbacks it needs to be called at all.
  virtual bool checkAvailable() const = 0;
  // Custom listeners: called with each matching event.
  virtual void onEvent(Event* /*event*/) {}

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;

  Type type_;
  bool enabled_ = true;
  bool paused_ = false;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;

 protected:
  std::string listenerId_;
};

}  // namespace engine
