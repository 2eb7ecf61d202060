#pragma once
// Moves the target by a distance over a duration. Each step adds its share to the position the
// node has then, so moves made meanwhile by other actions or by code are kept (moves compose).

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);

  bool init(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

 protected:
  Vec2 delta_;
  Vec2 startPosition_;
  Vec2 previousPosition_;  // where this action left the node on its last update
};

}  // namespace engine
