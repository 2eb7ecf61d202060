#pragma once
// Jitters its target around where it stood when the action started, for a fixed time, and puts
// it back there when it stops.

#include "engine/actions/ActionInterval.h"

class Shake : public engine::ActionInterval {
 public:
  static Shake* create(float duration, float strength);
  static Shake* create(float duration, float strengthX, float strengthY);
  bool initWithDuration(float duration, float strengthX, float strengthY);

  void startWithTarget(engine::Node* target) override;
  void update(float time) override;
  void stop() override;
  Shake* clone() const override;
  Shake* reverse() const override;

 private:
  float startX_ = 0.f;
  float startY_ = 0.f;
  float strengthX_ = 0.f;
  float strengthY_ = 0.f;
};
