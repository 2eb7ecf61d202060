#pragma once
// Moves the target to a point over a duration and ends exactly on it. Like MoveBy it keeps moves
// made meanwhile by others until the last step, which puts the node on the point.

#include "engine/actions/MoveBy.h"

namespace engine {

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);

  bool init(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* clone() const override;
  // A move to a fixed point has no undoing move.
  MoveTo* reverse() const override { return nullptr; }

 private:
  Vec2 endPosition_;
};

}  // namespace engine
