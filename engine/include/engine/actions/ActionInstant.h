#pragma once
// The base of actions that happen at once (show, hide, call a function, remove the target): their
// whole effect is one update, run on the first step after they start.

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;

  ActionInstant* clone() const override = 0;
  ActionInstant* reverse() const override { return nullptr; }

 protected:
  ActionInstant() = default;

  bool done_ = false;
};

}  // namespace engine
