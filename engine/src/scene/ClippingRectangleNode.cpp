/*
 * Offers a rectangle in the node's own space for clipping its children; while clipping is switched
 * off, the query returns false and leaves the caller's rectangle untouched.
 */
#include "engine/scene/ClippingRectangleNode.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() {
  return createAutoreleased<ClippingRectangleNode>();
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
  ClippingRectangleNode* node = create();
  if (node != nullptr) node->setClippingRegion(clippingRegion);
  return node;
}

bool ClippingRectangleNode::init() {
  return Node::init();
}

bool ClippingRectangleNode::getClipRectForChildren(Rect& nodeSpaceRect) const {
  if (!clippingEnabled_) return false;
  nodeSpaceRect = clippingRegion_;
  return true;
}

}  // namespace engine
