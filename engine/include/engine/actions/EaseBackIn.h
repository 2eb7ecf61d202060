#pragma once
// Pulls back a little before it starts (progress dips below 0).

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(ActionInterval* action);

  float ease(float t) const override;
  EaseBackIn* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
