#pragma once
// Fades the outgoing scene to a colour over the first half of the duration, then the colour away
// over the incoming scene in the second half.

#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* scene);
  static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
  bool initWithDuration(float duration, Scene* scene, const Color3B& color);

  const Color3B& getFadeColor() const { return color_; }
  // The colour layer on top; its opacity is the fade's progress (0, up to 255, back to 0).
  LayerColor* getFadeLayer() const { return layer_; }

  void onEnter() override;
  void update(float dt) override;

 private:
  Color3B color_ = Color3B::BLACK;
  LayerColor* layer_ = nullptr;
  double elapsed_ = 0.0;
  bool swapped_ = false;
};

}  // namespace engine
