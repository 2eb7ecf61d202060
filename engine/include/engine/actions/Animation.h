#pragma once
// A frame animation: a list of frames, the seconds per delay unit, how many times it loops and
// whether the sprite gets its original picture back at the end. Played by Animate; pages make
// one at set-up and keep it for reuse.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class AnimationFrame;
class SpriteFrame;
class Texture2D;

class Animation : public Ref {
 public:
  static Animation* create();
  // One delay unit per frame; null frames are skipped.
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                           float delayPerUnit = 0.f, unsigned int loops = 1);
  static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                           unsigned int loops = 1);

  Animation() = default;
  ~Animation() override;
  bool init() { return true; }
  bool init(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);

  // Appends a frame of one delay unit.
  void addSpriteFrame(SpriteFrame* frame);
  // Appends the whole picture of a file as a frame; a picture that cannot be loaded adds
  // nothing (the texture cache logs it).
  void addSpriteFrameWithFile(const std::string& filename);
  void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

  const std::vector<AnimationFrame*>& getFrames() const { return frames_; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  void setDelayPerUnit(float delayPerUnit) { delayPerUnit_ = delayPerUnit; }
  float getTotalDelayUnits() const;
  // Seconds of one loop: total delay units x seconds per unit.
  float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  unsigned int getLoops() const { return loops_; }
  void setLoops(unsigned int loops) { loops_ = loops; }

  // A new animation (autoreleased) with copies of the frames and the same settings.
  Animation* clone() const;

 private:
  void appendFrame(SpriteFrame* frame);

  std::vector<AnimationFrame*> frames_;  // retained
  float delayPerUnit_ = 0.f;
  bool restoreOriginalFrame_ = false;
  unsigned int loops_ = 1;
};

}  // namespace engine
