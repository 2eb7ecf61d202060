/*
 * Supplies only the curve; timing and the inner action are handled by ActionEase, which calls
 * ease() for each progress.
 */
#pragma once
// Bounces at both ends.

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBounceInOut : public ActionEase {
 public:
  static EaseBounceInOut* create(ActionInterval* action);

  float ease(float t) const override;
  EaseBounceInOut* clone() const override;
  ActionEase* reverse() const override;
};

}  // namespace engine
