#pragma once
// Pulls back at the start and overshoots at the end.

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBackInOut : public ActionEase {
 public:
  static EaseBackInOut* create(ActionInterval* action);

  float ease(float t) const override;
  EaseBackInOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
