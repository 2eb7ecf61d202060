#pragma once
// Speeds up in the first half and slows down in the second, with power rate.

#include "engine/actions/EaseRateAction.h"

namespace engine {

class EaseInOut : public EaseRateAction {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);

  float ease(float t) const override;
  EaseInOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
