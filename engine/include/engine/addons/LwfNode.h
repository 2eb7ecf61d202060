#pragma once
// The vector-animation add-on: a node that plays an animation file once, from the moment it is
// on stage, at the file's frame rate, and then holds its last frame.
//
// File (JSON): {"width": W, "height": H, "frameRate": 30, "frames": 75, "texture": "x.png"}
// ("texture" optional, looked up beside the file). Like the format it stands in for, the
// animation's origin is its top-left corner and y grows downwards, so the picture covers the
// rectangle from (0, -H) to (W, 0) of the node; without a texture a placeholder box is drawn.

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class LwfNode : public Node, public RenderDrawable {
 public:
  // Null (with a log line) when the file is missing or unreadable.
  static LwfNode* create(const std::string& path);

  LwfNode();
  ~LwfNode() override;
  bool initWithFile(const std::string& path);

  int getTotalFrames() const { return totalFrames_; }
  // 0-based frame shown now.
  int getCurrentFrame() const { return currentFrame_; }
  float getFrameRate() const { return frameRate_; }
  bool isFinished() const { return finished_; }
  Size getMovieSize() const { return movieSize_; }

  void update(float dt) override;
  void draw(Renderer& renderer) override;

 private:
  Size movieSize_;
  float frameRate_ = 30.f;
  int totalFrames_ = 1;
  int currentFrame_ = 0;
  float elapsed_ = 0.f;
  bool finished_ = false;
  Texture2D* texture_ = nullptr;  // retained
};

}  // namespace engine
