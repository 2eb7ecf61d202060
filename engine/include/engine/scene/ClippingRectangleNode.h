#pragma once
// A node that clips its children to a rectangle of its own space (scroll views build on it).
// The renderer asks every node of this kind for getClipRectForChildren() before drawing its
// children; a rotated or scaled node clips to the transformed rectangle.

#include "engine/scene/Node.h"

namespace engine {

class ClippingRectangleNode : public Node {
 public:
  static ClippingRectangleNode* create();
  static ClippingRectangleNode* create(const Rect& clippingRegion);

  bool init() override;

  // The rectangle in this node's own space (origin at its lower-left corner).
  void setClippingRegion(const Rect& region) { clippingRegion_ = region; }
  const Rect& getClippingRegion() const { return clippingRegion_; }
  void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
  bool isClippingEnabled() const { return clippingEnabled_; }

  // The clip for the children in this node's space, or false to draw them unclipped. Subclasses
  // whose visible area moves (a scroll view's view rectangle) override it.
  virtual bool getClipRectForChildren(Rect& nodeSpaceRect) const;

 private:
  Rect clippingRegion_;
  bool clippingEnabled_ = true;
};

}  // namespace engine
