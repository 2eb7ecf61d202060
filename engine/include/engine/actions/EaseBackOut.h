#pragma once
// Overshoots a little and settles back (progress rises above 1).

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* action);

  float ease(float t) const override;
  EaseBackOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
