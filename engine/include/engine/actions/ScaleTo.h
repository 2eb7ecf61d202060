#pragma once
// Scales the target to a uniform or per-axis scale over a duration; it ends exactly on it.

#include "engine/actions/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);

  bool init(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;
  ScaleTo* reverse() const override { return nullptr; }

 protected:
  float startScaleX_ = 1.f;
  float startScaleY_ = 1.f;
  float endScaleX_ = 1.f;
  float endScaleY_ = 1.f;
};

}  // namespace engine
