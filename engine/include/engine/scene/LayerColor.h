#pragma once
// A layer filled with one colour and opacity, drawn with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);

  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float width) { setContentSize({width, contentSize_.height}); }
  void changeHeight(float height) { setContentSize({contentSize_.width, height}); }
  void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }
};

}  // namespace engine
