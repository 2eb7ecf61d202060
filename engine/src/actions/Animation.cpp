/*
 * Keeps an ordered list of frames with the time one delay unit takes and the number of loops.
 * Every way of adding a frame retains it, and the destructor gives those references back. Frames
 * made from a picture, file or texture last one unit, while ready-made AnimationFrame objects
 * bring their own length.
 */
#include "engine/actions/Animation.h"

#include "engine/actions/AnimationFrame.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Animation* Animation::create() {
  return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned int loops) {
  Animation* animation = create();
  // Going through addSpriteFrame() skips null entries.
  for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
  animation->setDelayPerUnit(delayPerUnit);
  animation->setLoops(loops);
  return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops) {
  return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

Animation::~Animation() {
  for (AnimationFrame* frame : frames_) frame->release();
}

bool Animation::init(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                     unsigned int loops) {
  for (AnimationFrame* frame : frames) {
    // Null entries are left out because the loops over frames_ dereference each pointer unchecked.
    if (!frame) continue;
    frame->retain();
    frames_.push_back(frame);
  }
  delayPerUnit_ = delayPerUnit;
  loops_ = loops;
  return true;
}

void Animation::appendFrame(SpriteFrame* frame) {
  AnimationFrame* animationFrame = AnimationFrame::create(frame, 1.f);
  if (!animationFrame) return;
  // The new frame is autoreleased, so the list needs a reference of its own to keep it.
  animationFrame->retain();
  frames_.push_back(animationFrame);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame) appendFrame(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return;
  // The rectangle starts at zero and covers the whole texture.
  addSpriteFrameWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture) return;
  if (SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect)) appendFrame(frame);
}

// An empty list gives 0, which Animate checks for before it divides by the total.
float Animation::getTotalDelayUnits() const {
  float total = 0.f;
  for (const AnimationFrame* frame : frames_) total += frame->getDelayUnits();
  return total;
}

Animation* Animation::clone() const {
  std::vector<AnimationFrame*> copies;
  copies.reserve(frames_.size());
  // The AnimationFrame objects are copied, but the copies point to the same SpriteFrame pictures.
  for (const AnimationFrame* frame : frames_) copies.push_back(frame->clone());
  Animation* copy = Animation::create(copies, delayPerUnit_, loops_);
  // create() takes no argument for this flag, so it has to be carried over separately.
  copy->setRestoreOriginalFrame(restoreOriginalFrame_);
  return copy;
}

}  // namespace engine
