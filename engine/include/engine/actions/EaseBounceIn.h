#pragma once
// Bounces at the start, like a ball dropped backwards in time.

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBounceIn : public ActionEase {
 public:
  static EaseBounceIn* create(ActionInterval* action);

  float ease(float t) const override;
  EaseBounceIn* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
