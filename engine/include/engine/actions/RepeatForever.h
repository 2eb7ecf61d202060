#pragma once
// Runs an action again and again until it is stopped. Time left over when a round ends goes to
// the next round, so the period stays exact; a round of zero duration runs once per frame.

#include "engine/actions/ActionInterval.h"

namespace engine {

class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);

  RepeatForever() = default;
  ~RepeatForever() override;
  bool init(ActionInterval* action);

  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;

  ActionInterval* getInnerAction() const { return inner_; }

 private:
  ActionInterval* inner_ = nullptr;  // retained
};

}  // namespace engine
