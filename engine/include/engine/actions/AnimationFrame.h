#pragma once
// One picture of a frame animation: a sprite frame and how many delay units it stays shown.

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
 public:
  static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);

  AnimationFrame() = default;
  ~AnimationFrame() override;
  bool init(SpriteFrame* spriteFrame, float delayUnits);

  SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
  void setSpriteFrame(SpriteFrame* spriteFrame);
  float getDelayUnits() const { return delayUnits_; }
  void setDelayUnits(float delayUnits) { delayUnits_ = delayUnits; }

  // A new frame (autoreleased) showing the same sprite frame for the same time.
  AnimationFrame* clone() const;

 private:
  SpriteFrame* spriteFrame_ = nullptr;  // retained
  float delayUnits_ = 1.f;
};

}  // namespace engine
