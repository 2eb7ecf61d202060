#pragma once
// Actions: timed changes of a node (move, fade, rotate...) stepped once a frame by the
// ActionManager. Every concrete action is made with its static create(...), which returns an
// autoreleased object; running it (Node::runAction) hands it to the manager, which keeps it.

#include <cstddef>  // Ref.h uses size_t without including it

#include "engine/base/Ref.h"

namespace engine {

class Node;

// The base of every action: a target, a tag, and the step/update protocol the manager drives.
class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // The node the action is running on, or null before it starts and after it stops.
  Node* getTarget() const { return target_; }
  void setTarget(Node* target) { target_ = target; }
  // The node it was started on; kept after stop so a finished action can still say whose it was.
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // True once the action has nothing more to do; the manager then stops and drops it.
  virtual bool isDone() const { return true; }
  // Called once before the first step, with the node the action runs on.
  virtual void startWithTarget(Node* target);
  // Called once when the action ends, whether it finished or was removed early.
  virtual void stop();
  // Advances the action by `dt` seconds of frame time.
  virtual void step(float dt);
  // Applies the action at progress `t`: 0 is the start, 1 the end (easings may go beyond both).
  virtual void update(float t);
  // A fresh, unstarted copy with the same settings (autoreleased).
  virtual Action* clone() const = 0;
  // The action that undoes this one (autoreleased), or null when there is no such action.
  virtual Action* reverse() const { return nullptr; }

 protected:
  Action() = default;

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = INVALID_TAG;
};

}  // namespace engine
