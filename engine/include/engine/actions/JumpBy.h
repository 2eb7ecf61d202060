#pragma once
// Moves the target by a distance in `jumps` parabolic hops of `height` points over a duration.
// Like MoveBy, moves made meanwhile by others are kept.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

  bool init(float duration, const Vec2& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpBy* clone() const override;
  JumpBy* reverse() const override;

 protected:
  Vec2 delta_;
  float height_ = 0.f;
  int jumps_ = 1;
  Vec2 startPosition_;
  Vec2 previousPosition_;
};

}  // namespace engine
