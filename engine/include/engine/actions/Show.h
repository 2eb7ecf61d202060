#pragma once
// Makes the target visible at once.

#include "engine/actions/ActionInstant.h"

namespace engine {

class Show : public ActionInstant {
 public:
  static Show* create();

  bool init() { return true; }
  void update(float t) override;
  Show* clone() const override;
  ActionInstant* reverse() const override;
};

}  // namespace engine
