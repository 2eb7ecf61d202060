#pragma once
// A view rectangle onto a larger container that one finger drags and two fingers zoom. Its
// position places the view's lower-left corner (the anchor point does not move it), children
// added to it go into the container, and its touch listener claims touches inside the view
// without swallowing them, so the screen's own listeners see them too.
//
// The content offset is the container's position in the view. Set by code it is kept as given
// when bouncing is on; dragging clamps it to the content (without bouncing) or springs it back
// into the content when the finger lifts (with bouncing).

#include <string>
#include <vector>

#include "engine/scene/ClippingRectangleNode.h"
#include "engine/widgets/ScrollViewDelegate.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public ClippingRectangleNode {
 public:
  enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };
  // How long an animated offset change or a spring back takes.
  static constexpr float BOUNCE_DURATION = 0.15f;

  static ScrollView* create();
  // A null container gets an empty layer.
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);

  ScrollView();
  ~ScrollView() override;
  bool init() override;
  bool initWithViewSize(const Size& viewSize, Node* container);

  void setViewSize(const Size& size);
  const Size& getViewSize() const { return viewSize_; }
  // Replaces the container (the old one is removed); null is ignored.
  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  // The size of the content: the container's content size.
  void setContentSize(const Size& size) override;
  const Size& getContentSize() const override;

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool bounceable) { bounceable_ = bounceable; }
  bool isBounceable() const { return bounceable_; }
  void setClippingToBounds(bool clipping);
  bool isClippingToBounds() const { return isClippingEnabled(); }

  void setContentOffset(const Vec2& offset, bool animated = false);
  void setContentOffsetInDuration(const Vec2& offset, float duration);
  Vec2 getContentOffset() const;
  // The range of offsets that keeps the content over the view.
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  bool isDragging() const { return dragging_; }
  bool isTouchMoved() const { return touchMoved_; }

  // Zooms about the view's centre, within the minimum and maximum scale (both 1 by default).
  void setZoomScale(float scale);
  void setZoomScale(float scale, bool animated);
  float getZoomScale() const;
  void setMinScale(float scale) { minScale_ = scale; }
  float getMinScale() const { return minScale_; }
  void setMaxScale(float scale) { maxScale_ = scale; }
  float getMaxScale() const { return maxScale_; }

  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  // Children go into the container.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;

  void onEnter() override;
  void onExit() override;

 private:
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void zoomAbout(float scale, const Vec2& worldCentre);
  Vec2 clamped(const Vec2& offset) const;
  void springBack();
  void startTween(const Vec2& to, float duration);
  void stepTween(float dt);
  bool hasVisibleAncestors() const;

  Size viewSize_{200.f, 200.f};
  Node* container_ = nullptr;  // a child of this view
  Direction direction_ = Direction::BOTH;
  bool bounceable_ = true;
  bool touchEnabled_ = true;
  bool dragging_ = false;
  bool touchMoved_ = false;
  float minScale_ = 1.f;
  float maxScale_ = 1.f;
  ScrollViewDelegate* delegate_ = nullptr;
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained
  std::vector<Touch*> touches_;                     // fingers this view follows, retained
  Vec2 lastTouchPoint_;                             // in this view's space
  float pinchStartDistance_ = 0.f;
  float pinchStartZoom_ = 1.f;
  // The running offset animation (animated set or spring back).
  bool tweening_ = false;
  Vec2 tweenFrom_, tweenTo_;
  float tweenElapsed_ = 0.f, tweenDuration_ = 0.f;
};

}  // namespace engine
