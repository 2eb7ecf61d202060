#pragma once
// The skeletal-animation add-on: a node made from a skeleton ".json" file and its ".atlas".
// It knows the skeleton's animations and their durations, plays one per track (looping or
// once) as time passes, and draws the first slot's attachment from the atlas picture, or a
// placeholder box of the skeleton's size when the picture or region is missing.
//
// Files read (a small subset of the common skeleton formats):
//   .json  {"skeleton": {"width": W, "height": H},
//           "slots": [{"name": S, "bone": B, "attachment": A}, ...],
//           "skins": {"default": {S: {A: {"x":, "y":, "width":, "height":, "path": P}}}}
//                    (or a list of {"name":, "attachments": {...}}),
//           "animations": {NAME: {... timelines whose keys carry "time" ...}, ...}}
//           An animation lasts until its last key's time.
//   .atlas  the page picture's file name on the first line, then regions: a name line followed
//           by indented "xy: x, y" and "size: w, h" lines.
// The skeleton's origin is the node's position point.

#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class SkeletonAnimation : public Node, public RenderDrawable {
 public:
  // Null (with a log line) when either file is missing or unreadable.
  static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile,
                                               const std::string& atlasFile, float scale = 1.f);

  SkeletonAnimation();
  ~SkeletonAnimation() override;
  bool initWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale);

  std::vector<std::string> getAnimationNames() const;
  bool hasAnimation(const std::string& name) const { return durations_.count(name) != 0; }
  // Seconds, or -1 for an unknown animation.
  float getAnimationDuration(const std::string& name) const;

  // Starts `name` on `trackIndex` from its beginning; false (with a log line) when the
  // skeleton has no such animation or the track is negative.
  bool setAnimation(int trackIndex, const std::string& name, bool loop);
  void clearTrack(int trackIndex);
  // The animation on a track, or empty.
  std::string getCurrentAnimation(int trackIndex) const;
  // Seconds into the animation on a track (wrapped when looping, held at the end otherwise).
  float getTrackTime(int trackIndex) const;
  // A track playing once that has reached its end.
  bool isTrackComplete(int trackIndex) const;
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  Size getSkeletonSize() const { return skeletonSize_; }
  // The attachment drawn: its atlas region name, or empty when a placeholder is drawn.
  const std::string& getDrawnRegion() const { return regionName_; }

  void update(float dt) override;
  void draw(Renderer& renderer) override;

 private:
  struct Track {
    std::string name;
    float duration = 0.f;
    float time = 0.f;
    bool loop = false;
    bool complete = false;
  };

  std::map<std::string, float> durations_;
  std::map<int, Track> tracks_;
  float timeScale_ = 1.f;
  float scale_ = 1.f;
  Size skeletonSize_;
  Rect attachmentRect_;  // in skeleton points, centred on the attachment's x, y
  std::string regionName_;
  Rect regionRect_;               // in the atlas picture's pixels
  Texture2D* texture_ = nullptr;  // retained
};

}  // namespace engine
