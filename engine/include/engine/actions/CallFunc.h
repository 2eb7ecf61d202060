#pragma once
// Calls a function once, as a step of a sequence. The function may stop this action, its
// target's actions or remove the target: the manager keeps both alive until the step is over.

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(const std::function<void()>& func);

  bool init(const std::function<void()>& func);
  void update(float t) override;
  CallFunc* clone() const override;
  CallFunc* reverse() const override { return clone(); }

 private:
  std::function<void()> func_;
};

}  // namespace engine
