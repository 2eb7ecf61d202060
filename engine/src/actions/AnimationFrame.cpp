/*
 * Pairs a retained picture with the number of delay units it stays on screen; a clone shares the
 * picture.
 */
#include "engine/actions/AnimationFrame.h"

#include "engine/textures/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
  return createAutoreleased<AnimationFrame>(spriteFrame, delayUnits);
}

AnimationFrame::~AnimationFrame() {
  if (spriteFrame_) spriteFrame_->release();
}

bool AnimationFrame::init(SpriteFrame* spriteFrame, float delayUnits) {
  if (!spriteFrame) return false;
  setSpriteFrame(spriteFrame);
  delayUnits_ = delayUnits;
  return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* spriteFrame) {
  // Retaining comes before releasing, so setting the picture already held cannot destroy it when
  // this is its last reference.
  if (spriteFrame) spriteFrame->retain();
  if (spriteFrame_) spriteFrame_->release();
  spriteFrame_ = spriteFrame;
}

AnimationFrame* AnimationFrame::clone() const {
  return AnimationFrame::create(spriteFrame_, delayUnits_);
}

}  // namespace engine
