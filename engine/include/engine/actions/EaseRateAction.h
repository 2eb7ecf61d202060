#pragma once
// The base of easings whose curve has a rate (a power).

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseRateAction : public ActionEase {
 public:
  bool init(ActionInterval* action, float rate);
  float getRate() const { return rate_; }

 protected:
  EaseRateAction() = default;

  float rate_ = 1.f;
};

}  // namespace engine
