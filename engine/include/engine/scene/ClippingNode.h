#pragma once
// A node whose children show only where its stencil node draws (or, inverted, only where it does
// not). The stencil is drawn in this node's space but never shown. With an alpha threshold below
// 1, only stencil pixels whose alpha is above the threshold count; at 1 (the default) every pixel
// the stencil covers counts, transparent ones included.

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);

  ClippingNode() = default;
  ~ClippingNode() override;
  bool init() override;
  bool init(Node* stencil);

  // The stencil is retained; it enters and leaves the stage with this node, so its actions run.
  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_; }
  // 0 to 1; pixels of the stencil with alpha above it (of 1) clip in.
  void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
  float getAlphaThreshold() const { return alphaThreshold_; }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

 private:
  Node* stencil_ = nullptr;
  float alphaThreshold_ = 1.f;
  bool inverted_ = false;
};

}  // namespace engine
