#pragma once
// The base of every dispatched event: its kind, the node of the listener being called, and a
// flag that stops it reaching the listeners after this one.

#include <string>

namespace engine {

class Node;

class Event {
 public:
  enum class Type { TOUCH, KEYBOARD, ACCELERATION, CUSTOM };

  explicit Event(Type type) : type_(type) {}
  virtual ~Event() = default;

  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called (null for fixed-priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* target) { currentTarget_ = target; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

}  // namespace engine
