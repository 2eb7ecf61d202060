/*
 * Declares an easing built around an interval action, bending its progress in ease() by the rate
 * its base holds.
 */
#pragma once
// Slows down: progress t^(1/rate).

#include "engine/actions/EaseRateAction.h"

namespace engine {

class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* action, float rate);

  float ease(float t) const override;
  EaseOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
