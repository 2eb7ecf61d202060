/*
 * Shows a movable, zoomable container through a clipped window. One finger drags the container,
 * two fingers zoom it about their midpoint, and when the last finger lifts a tween brings it back
 * within its limits. Children and content size given to the view are passed on to the container,
 * so calls meant for the view itself name the Node version explicitly. Moves by drag, zoom or
 * tween are reported to the delegate, if there is one.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"

namespace engine {

namespace {
// One fixed key, so at most one tween callback is scheduled for a view.
const char* const kTweenKey = "engine.ScrollView.tween";
}

ScrollView* ScrollView::create() {
  return create(Size(200.f, 200.f), nullptr);
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  auto* view = new ScrollView();
  if (!view->initWithViewSize(viewSize, container)) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
  for (Touch* t : touches_) t->release();
  if (listener_) {
    // The director may already be gone when the view is destroyed. While it exists, the listener
    // has to be removed, because its callbacks capture this view.
    if (Director* director = Director::peekInstance()) {
      director->getEventDispatcher()->removeEventListener(listener_);
    }
    listener_->release();
  }
}

bool ScrollView::init() {
  return initWithViewSize(Size(200.f, 200.f), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!ClippingRectangleNode::init()) return false;
  setIgnoreAnchorPointForPosition(true);
  setViewSize(viewSize);
  setContainer(container ? container : Layer::create());
  listener_ = EventListenerTouchOneByOne::create();
  listener_->retain();
  // Touches are not swallowed, so buttons and other listeners inside the content can receive them
  // too.
  listener_->setSwallowTouches(false);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
  // A cancelled touch ends like a lifted one; otherwise it would stay in the list and block one of
  // the two places.
  listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
  return true;
}

void ScrollView::setViewSize(const Size& size) {
  viewSize_ = size;
  // The view's own setContentSize would resize the container instead.
  Node::setContentSize(size);
  setClippingRegion(Rect(Vec2::ZERO, size));
}

void ScrollView::setContainer(Node* container) {
  if (!container || container == container_) return;
  // Holds the new container through the swap, in case removing the old one drops its last other
  // reference. The matching release comes once addChild has made it a child.
  container->retain();
  if (container_) Node::removeChild(container_, true);
  container_ = container;
  container_->setIgnoreAnchorPointForPosition(false);
  // With the anchor at zero, the container's position is directly the content offset, and scaling
  // leaves that corner in place.
  container_->setAnchorPoint(Vec2::ZERO);
  Node::addChild(container_, container_->getLocalZOrder());
  container->release();
}

void ScrollView::setContentSize(const Size& size) {
  if (container_) {
    // The container's size sets how far the content can scroll; the window's size is changed by
    // setViewSize.
    container_->setContentSize(size);
  } else {
    Node::setContentSize(size);
  }
}

const Size& ScrollView::getContentSize() const {
  return container_ ? container_->getContentSize() : Node::getContentSize();
}

void ScrollView::setClippingToBounds(bool clipping) {
  setClippingEnabled(clipping);
}

Vec2 ScrollView::getContentOffset() const {
  return container_->getPosition();
}

Vec2 ScrollView::maxContainerOffset() const {
  return Vec2::ZERO;
}

Vec2 ScrollView::minContainerOffset() const {
  // A view 200 high over content 500 high gives -300, and at a scale of 2 it gives -800. The
  // offset then runs from there up to 0.
  const Size& c = container_->getContentSize();
  return {viewSize_.width - c.width * container_->getScaleX(),
          viewSize_.height - c.height * container_->getScaleY()};
}

Vec2 ScrollView::clamped(const Vec2& offset) const {
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  // Content smaller than the view keeps its top-left corner at the view's.
  return {std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y))};
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, BOUNCE_DURATION);
    return;
  }
  // A bounceable view may be placed beyond its limits; springBack corrects that after the touch.
  // Without bounce the offset is limited at once.
  Vec2 target = bounceable_ ? offset : clamped(offset);
  container_->setPosition(target);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
  Vec2 target = bounceable_ ? offset : clamped(offset);
  // Written this way round so that NaN also takes the immediate path, and stepTween never divides
  // by zero.
  if (!(duration > 0.f)) {
    setContentOffset(target);
    return;
  }
  startTween(target, duration);
}

// A tween already running is simply redirected: it starts afresh from the current position and
// reuses the scheduled callback.
void ScrollView::startTween(const Vec2& to, float duration) {
  tweening_ = true;
  tweenFrom_ = container_->getPosition();
  tweenTo_ = to;
  tweenElapsed_ = 0.f;
  tweenDuration_ = duration;
  if (!isScheduled(kTweenKey)) schedule([this](float dt) { stepTween(dt); }, kTweenKey);
}

void ScrollView::stepTween(float dt) {
  // A new touch only clears the flag; the callback then unschedules itself here on its next call.
  if (!tweening_) {
    unschedule(kTweenKey);
    return;
  }
  tweenElapsed_ += dt;
  float t = std::min(1.f, tweenElapsed_ / tweenDuration_);
  // The last step uses the exact target, so rounding cannot leave the content slightly off.
  container_->setPosition(t >= 1.f ? tweenTo_ : tweenFrom_ + (tweenTo_ - tweenFrom_) * t);
  if (delegate_) delegate_->scrollViewDidScroll(this);
  if (t >= 1.f) {
    tweening_ = false;
    unschedule(kTweenKey);
  }
}

void ScrollView::springBack() {
  Vec2 target = clamped(container_->getPosition());
  if (target != container_->getPosition()) startTween(target, BOUNCE_DURATION);
}

float ScrollView::getZoomScale() const {
  return container_->getScale();
}

void ScrollView::setZoomScale(float scale) {
  // Zooming without a given point keeps the middle of the window in place.
  zoomAbout(scale, convertToWorldSpace(Vec2(viewSize_.width / 2.f, viewSize_.height / 2.f)));
}

void ScrollView::setZoomScale(float scale, bool /*animated*/) {
  setZoomScale(scale);
}

// Limits the scale, applies it, then measures how far the content point under the centre has moved
// and shifts the container back by that amount. The shift goes through setContentOffset, so a view
// without bounce may limit it, and the delegate hears of the zoom first and the scroll second.
void ScrollView::zoomAbout(float scale, const Vec2& worldCentre) {
  if (!std::isfinite(scale)) return;
  scale = std::max(minScale_, std::min(maxScale_, scale));
  if (container_->getScale() == scale && container_->getScaleY() == scale) return;
  // The content point under the centre stays under it.
  Vec2 before = container_->convertToNodeSpace(worldCentre);
  container_->setScale(scale);
  Vec2 after = container_->convertToWorldSpace(before);
  // Both points are converted to the view's space, because the container's position is expressed
  // there.
  Vec2 shift = convertToNodeSpace(worldCentre) - convertToNodeSpace(after);
  if (delegate_) delegate_->scrollViewDidZoom(this);
  setContentOffset(container_->getPosition() + shift);
}

void ScrollView::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  listener_->setEnabled(enabled);
  if (!enabled) {
    // The touches were retained when they began, so a gesture cut short has to give them back
    // here.
    for (Touch* t : touches_) t->release();
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
  }
}

bool ScrollView::hasVisibleAncestors() const {
  // Starts with the view itself, so hiding it or any node above it stops new touches.
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

bool ScrollView::onTouchBegan(Touch* touch) {
  // A third finger is turned away, because the gestures below know only one or two touches.
  if (!touchEnabled_ || !hasVisibleAncestors() || touches_.size() >= 2) return false;
  Vec2 p = convertTouchToNodeSpace(touch);
  if (!Rect(Vec2::ZERO, viewSize_).containsPoint(p)) return false;
  touch->retain();
  touches_.push_back(touch);
  // Touching stops a running tween, so the content does not move on under the finger.
  tweening_ = false;
  if (touches_.size() == 1) {
    lastTouchPoint_ = p;
    touchMoved_ = false;
    dragging_ = true;
  } else {
    Vec2 a = touches_[0]->getLocation(), b = touches_[1]->getLocation();
    // Distance and zoom at the start of the pinch are kept, so each move is computed from them and
    // rounding errors do not add up.
    pinchStartDistance_ = a.distance(b);
    pinchStartZoom_ = getZoomScale();
    dragging_ = false;
  }
  return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
  if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) return;
  if (touches_.size() == 1 && dragging_) {
    Vec2 p = convertTouchToNodeSpace(touch);
    Vec2 move = p - lastTouchPoint_;
    lastTouchPoint_ = p;
    switch (direction_) {
      case Direction::VERTICAL:
        move.x = 0.f;
        break;
      case Direction::HORIZONTAL:
        move.y = 0.f;
        break;
      case Direction::NONE:
        move = Vec2::ZERO;
        break;
      case Direction::BOTH:
        break;
    }
    // Movement across the allowed direction alone does not count as a move and is not reported.
    if (move == Vec2::ZERO) return;
    touchMoved_ = true;
    setContentOffset(container_->getPosition() + move);
  } else if (touches_.size() == 2 && pinchStartDistance_ > 0.f) {
    Vec2 a = touches_[0]->getLocation(), b = touches_[1]->getLocation();
    touchMoved_ = true;
    // Fingers that start 100 apart at zoom 1 and are now 150 apart ask for zoom 1.5; zoomAbout
    // applies the limits. The test for a distance above 0 protects this division.
    zoomAbout(pinchStartZoom_ * a.distance(b) / pinchStartDistance_, (a + b) / 2.f);
  }
}

void ScrollView::onTouchEnded(Touch* touch) {
  auto it = std::find(touches_.begin(), touches_.end(), touch);
  if (it == touches_.end()) return;
  (*it)->release();
  touches_.erase(it);
  // While another finger is still down, the content stays where it is, even beyond its limits.
  if (touches_.empty()) {
    dragging_ = false;
    touchMoved_ = false;
    springBack();
  }
}

void ScrollView::addChild(Node* child) {
  addChild(child, child ? child->getLocalZOrder() : 0);
}

void ScrollView::addChild(Node* child, int localZOrder) {
  // The container itself, and anything added before there is one, becomes a direct child of the
  // view; other nodes go into the container and scroll with it.
  if (child == container_ || !container_) {
    Node::addChild(child, localZOrder);
  } else {
    container_->addChild(child, localZOrder);
  }
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
  if (child == container_ || !container_) {
    Node::addChild(child, localZOrder, tag);
  } else {
    container_->addChild(child, localZOrder, tag);
  }
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child == container_ || !container_) {
    Node::addChild(child, localZOrder, name);
  } else {
    container_->addChild(child, localZOrder, name);
  }
}

void ScrollView::onEnter() {
  ClippingRectangleNode::onEnter();
  // The view can enter a scene more than once, so a listener that is still registered is not added
  // again.
  if (!listener_->isRegistered()) {
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                          this);
  }
}

void ScrollView::onExit() {
  // Touches in progress are given up when the view leaves the scene, so their references do not
  // linger and both places are free on return.
  for (Touch* t : touches_) t->release();
  touches_.clear();
  dragging_ = false;
  touchMoved_ = false;
  ClippingRectangleNode::onExit();
}

}  // namespace engine
