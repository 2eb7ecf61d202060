#pragma once
// Jumps the target to a point in `jumps` hops of `height` points and ends exactly on it.

#include "engine/actions/JumpBy.h"

namespace engine {

class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

  bool init(float duration, const Vec2& position, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpTo* clone() const override;
  JumpTo* reverse() const override { return nullptr; }

 private:
  Vec2 endPosition_;
};

}  // namespace engine
