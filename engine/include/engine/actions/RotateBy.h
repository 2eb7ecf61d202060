#pragma once
// Turns the target by an angle in degrees (clockwise positive) over a duration.

#include "engine/actions/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaAngle);

  bool init(float duration, float deltaAngle);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

 private:
  float deltaAngle_ = 0.f;
  float startAngle_ = 0.f;
};

}  // namespace engine
