/*
 * Plays an animation's frames on a sprite. init() turns the frames' delay units into split times,
 * the fractions of one loop at which the frames begin. update() turns overall progress into a loop
 * number and a place within that loop, then shows the frames whose split time has been reached.
 * stop() puts back the sprite's first picture if the animation asks for it.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Animation.h"
#include "engine/actions/AnimationFrame.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
  return createAutoreleased<Animate>(animation);
}

Animate::~Animate() {
  if (originalFrame_) originalFrame_->release();
  if (animation_) animation_->release();
}

bool Animate::init(Animation* animation) {
  if (!animation) return false;
  // A loop count of 0 plays once, and update() must apply the same minimum.
  const float loops = static_cast<float>(std::max(1u, animation->getLoops()));
  if (!initWithDuration(animation->getDuration() * loops)) return false;
  animation->retain();
  animation_ = animation;
  const float totalUnits = animation->getTotalDelayUnits();
  float units = 0.f;
  for (const AnimationFrame* frame : animation->getFrames()) {
    // Delays of 1, 2 and 1 units have a total of 4 and give split times 0, 0.25 and 0.75.
    splitTimes_.push_back(totalUnits > 0.f ? units / totalUnits : 0.f);
    units += frame->getDelayUnits();
  }
  return true;
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // For a target that is not a sprite this is null, and update() then does nothing.
  sprite_ = dynamic_cast<Sprite*>(target);
  // A frame can still be held here if the action is started again without a stop() in between.
  if (originalFrame_) {
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  if (sprite_ && animation_->getRestoreOriginalFrame()) {
    originalFrame_ = sprite_->getSpriteFrame();
    if (originalFrame_) originalFrame_->retain();
  }
  nextFrame_ = 0;
  executedLoops_ = 0;
  currentFrameIndex_ = -1;
}

void Animate::update(float t) {
  const auto& frames = animation_->getFrames();
  if (!sprite_ || frames.empty()) return;
  const unsigned int loops = std::max(1u, animation_->getLoops());
  // A frame boundary reached within the engine's time tolerance counts as reached.
  const float tolerance =
      duration_ > 0.f ? static_cast<float>(kTimeEpsilon) * static_cast<float>(loops) / duration_
                      : 0.f;
  float local = 1.f;
  // At the end local stays 1 and the loop number is left alone; with 2 loops, t = 1 would
  // otherwise count as loop 2 and begin again at frame 0.
  if (t < 1.f) {
    // With 2 loops, t = 0.75 gives scaled 1.5, which is loop 1 at local 0.5.
    const float scaled = std::max(0.f, t) * static_cast<float>(loops);
    const auto loop = static_cast<unsigned int>(std::floor(scaled + tolerance));
    if (loop > executedLoops_) {
      nextFrame_ = 0;
      executedLoops_ = loop;
    }
    local = std::max(0.f, scaled - static_cast<float>(loop));
  }
  // A long step can pass several split times; the frames are set in order and the last one reached
  // stays.
  while (nextFrame_ < frames.size() && splitTimes_[nextFrame_] <= local + tolerance) {
    sprite_->setSpriteFrame(frames[nextFrame_]->getSpriteFrame());
    currentFrameIndex_ = static_cast<int>(nextFrame_);
    ++nextFrame_;
  }
}

void Animate::stop() {
  if (originalFrame_) {
    if (sprite_ && target_) sprite_->setSpriteFrame(originalFrame_);
    originalFrame_->release();
    originalFrame_ = nullptr;
  }
  sprite_ = nullptr;
  ActionInterval::stop();
}

Animate* Animate::clone() const {
  return Animate::create(animation_->clone());
}

Animate* Animate::reverse() const {
  // The frames are cloned back to front with their own delays, so the new animation shares no
  // AnimationFrame with this one.
  std::vector<AnimationFrame*> reversed;
  const auto& frames = animation_->getFrames();
  reversed.reserve(frames.size());
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) reversed.push_back((*it)->clone());
  Animation* back =
      Animation::create(reversed, animation_->getDelayPerUnit(), animation_->getLoops());
  back->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return Animate::create(back);
}

}  // namespace engine
