#pragma once
// Changes the target's opacity (0 to 255) to a value over a duration.

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);

  bool init(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;
  FadeTo* reverse() const override { return nullptr; }

 protected:
  uint8_t toOpacity_ = 255;
  uint8_t fromOpacity_ = 255;
};

}  // namespace engine
