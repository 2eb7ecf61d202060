#pragma once
// An action with a known duration in seconds: the kind that can be put in sequences, spawns and
// repeats (instant actions have duration 0).

#include "engine/actions/Action.h"

namespace engine {

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float duration) { duration_ = duration; }

  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }

 protected:
  FiniteTimeAction() = default;

  float duration_ = 0.f;
};

}  // namespace engine
