#pragma once
// Turns the target to an angle in degrees the short way round (at most 180 degrees), and leaves
// its rotation at exactly that angle.

#include "engine/actions/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float angle);

  bool init(float duration, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;
  RotateTo* reverse() const override { return nullptr; }

 private:
  float endAngle_ = 0.f;
  float startAngle_ = 0.f;
  float diffAngle_ = 0.f;
};

}  // namespace engine
