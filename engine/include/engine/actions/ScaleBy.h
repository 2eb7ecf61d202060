#pragma once
// Multiplies the target's scale by a uniform or per-axis factor over a duration.

#include "engine/actions/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);

  bool init(float duration, float factorX, float factorY);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  // Divides by the same factors; null when a factor is 0, which cannot be undone.
  ScaleBy* reverse() const override;

 private:
  float factorX_ = 1.f;
  float factorY_ = 1.f;
};

}  // namespace engine
