#pragma once
// Bounces at the end, like a ball landing.

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(ActionInterval* action);

  float ease(float t) const override;
  EaseBounceOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
