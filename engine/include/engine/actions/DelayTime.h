#pragma once
// Waits for a duration and changes nothing: the pause between the steps of a sequence.

#include "engine/actions/ActionInterval.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);

  bool init(float duration) { return initWithDuration(duration); }
  void update(float /*t*/) override {}
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
};

}  // namespace engine
