#pragma once
// Runs an action a number of times in a row; each round ends with the action's stop hook and the
// next starts it afresh on the same target. Rounds that fit into one frame all run in it.

#include "engine/actions/ActionInterval.h"

namespace engine {

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned int times);

  Repeat() = default;
  ~Repeat() override;
  bool init(FiniteTimeAction* action, unsigned int times);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Repeat* clone() const override;
  Repeat* reverse() const override;

  FiniteTimeAction* getInnerAction() const { return inner_; }
  unsigned int getTimes() const { return times_; }

 private:
  FiniteTimeAction* inner_ = nullptr;  // retained
  unsigned int times_ = 0;
  unsigned int completed_ = 0;  // rounds finished since the start
  bool innerRunning_ = false;
};

}  // namespace engine
