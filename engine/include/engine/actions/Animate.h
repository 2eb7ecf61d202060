#pragma once
// Plays a frame animation on a sprite: each frame is shown for its delay units x the animation's
// seconds per unit, the whole list `loops` times. With restore-original-frame the sprite gets
// back the picture it showed before, when the animation ends or is stopped early. On a node that
// is not a sprite it does nothing.

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);

  Animate() = default;
  ~Animate() override;
  bool init(Animation* animation);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Animate* clone() const override;
  // The frames in reverse order, with the same timing and settings.
  Animate* reverse() const override;

  Animation* getAnimation() const { return animation_; }
  // The index of the frame shown last, or -1 before the first.
  int getCurrentFrameIndex() const { return currentFrameIndex_; }

 private:
  Animation* animation_ = nullptr;        // retained
  std::vector<float> splitTimes_;         // start of each frame as a fraction of one loop
  Sprite* sprite_ = nullptr;              // the target as a sprite, while running
  SpriteFrame* originalFrame_ = nullptr;  // retained while running with restore
  size_t nextFrame_ = 0;
  unsigned int executedLoops_ = 0;
  int currentFrameIndex_ = -1;
};

}  // namespace engine
