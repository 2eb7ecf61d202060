/*
 * Plugs a power curve into the easing base; with rate 2, t = 0.5 gives progress 0.25.
 */
#pragma once
// Speeds up: progress t^rate.

#include "engine/actions/EaseRateAction.h"

namespace engine {

class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* action, float rate);

  float ease(float t) const override;
  EaseIn* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
