/*
 * Implements the scene tree: each node owns references to its children, keeps them sorted for
 * drawing, and passes transforms, opacity, colour and lifecycle calls down to them. Adding a child
 * to a running node enters it at once, and removing it runs its exit hooks before the link is cut.
 * Timers, actions and event listeners live in the Director's managers, keyed by the node, so
 * pause(), resume() and cleanup() forward to them. Hooks may change the tree while it is being
 * walked, so lifecycle walks go over a retained copy and check that each child still belongs here.
 */
#include "engine/scene/Node.h"
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/director/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"

namespace engine {

namespace {
// Shared by every node so that reordering always moves a child behind its new peers.
uint64_t g_nextArrival = 1;

// Lower z comes first and earlier arrival breaks ties: z 0 arrival 7, then z 0 arrival 9, then z 1
// arrival 3.
bool sortsBefore(const Node* a, const Node* b) {
  if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
  return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Retains a copy of the children so hooks may add or remove nodes while we walk them.
class ChildSnapshot {
 public:
  // Children added during the walk are not in the copy, and removed ones stay in it, which is why
  // callers recheck parent_.
  explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
    for (Node* n : nodes_) n->retain();
  }
  ~ChildSnapshot() {
    for (Node* n : nodes_) n->release();
  }
  // A copied snapshot would release the same nodes twice.
  ChildSnapshot(const ChildSnapshot&) = delete;
  ChildSnapshot& operator=(const ChildSnapshot&) = delete;
  const std::vector<Node*>& nodes() const { return nodes_; }

 private:
  std::vector<Node*> nodes_;
};
}  // namespace

Node* Node::create() {
  return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
  // Children outlive nothing: they lose their parent link and our reference.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  // The Director may already be gone when the last nodes die, so it is only peeked at. The
  // managers must not keep entries keyed by a dead node.
  if (Director* d = Director::peekInstance()) {
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
  }
}

bool Node::init() {
  return true;
}

// --- children -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  // Keeps the z order the child already has, for instance one set before it was added.
  addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  // The tag is set first so that the child's onEnter can already see it.
  if (child && child->parent_ == nullptr) child->tag_ = tag;
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  // A child that insertChild() will refuse for having a parent keeps its old name.
  if (child && child->parent_ == nullptr) child->name_ = name;
  insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
  if (child == nullptr) {
    log("Node::addChild: null child ignored");
    return;
  }
  if (child->parent_ != nullptr) {
    log("Node::addChild: child already has a parent");
    return;
  }
  if (child == this) {
    log("Node::addChild: a node cannot be its own child");
    return;
  }
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = g_nextArrival++;
  // Relies on the list being sorted already. The new child has the newest arrival number, so it
  // lands behind its peers: z 0 put into {-1, 0, 0, 2} goes to index 3.
  auto pos = std::upper_bound(children_.begin(), children_.end(), child, sortsBefore);
  children_.insert(pos, child);

  // Brings the child's displayed values up to date before its onEnter can read them.
  if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
  if (cascadeColor_) child->updateDisplayedColor(displayedColor_);

  // If this node is not running yet, its own onEnter will enter the child later. While a
  // transition is still under way, the finishing call comes later too.
  if (running_) {
    child->onEnter();
    if (transitionFinished_) child->onEnterTransitionDidFinish();
  }
}

Node* Node::getChildByTag(int tag) const {
  // Looks at direct children only and returns the first match in drawing order.
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child == nullptr) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

// The child stays linked to its parent during the hooks, so they can still reach it. Two
// references are in play: the list's, given back only if the child is still listed, and the
// temporary one, whose release at the end may destroy the child.
void Node::detachChild(size_t index, bool cleanup) {
  Node* child = children_[index];
  // Keep the child alive through its hooks even if they remove it again.
  child->retain();
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // The hooks may have changed the list; find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) {
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
  }
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  ChildSnapshot snap(children_);
  for (Node* child : snap.nodes()) {
    // A hook of an earlier child may have removed this one already or moved it to another parent.
    if (child->parent_ == this) removeChild(child, cleanup);
  }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// --- ordering -------------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
  // Goes through the parent so that its list is sorted again; writing the field alone would leave
  // the order stale.
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (child == nullptr || child->parent_ != this) return;
  child->localZOrder_ = localZOrder;
  // A new arrival number is given even when z is unchanged: with A, B and C all at z 0, reordering
  // A to 0 gives B, C, A.
  child->orderOfArrival_ = g_nextArrival++;
  sortChildren();
}

void Node::sortChildren() {
  std::stable_sort(children_.begin(), children_.end(), sortsBefore);
}

// --- geometry -------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
  position_ = position;
}

void Node::getPosition(float* x, float* y) const {
  if (x) *x = position_.x;
  if (y) *y = position_.y;
}

void Node::setAnchorPoint(const Vec2& anchor) {
  anchorPoint_ = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
  return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
  contentSize_ = size;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchorPointForPosition_ = ignore;
}

void Node::setScale(float scale) {
  scaleX_ = scaleY_ = scale;
}

void Node::setScale(float scaleX, float scaleY) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
}

void Node::setScaleX(float scaleX) {
  scaleX_ = scaleX;
}

void Node::setScaleY(float scaleY) {
  scaleY_ = scaleY;
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
}

// Maps the node's own coordinates to its parent's. For size 100 by 50, anchor (0.5, 0.5), position
// (200, 100), scale 2 and no rotation, the anchor is (50, 25), a and d are 2, and the offset is
// (200 - 100, 100 - 50) = (100, 50). The point (50, 25) thus lands on (200, 100).
AffineTransform Node::getNodeToParentTransform() const {
  Vec2 anchor = getAnchorPointInPoints();
  float x = position_.x;
  float y = position_.y;
  // Position then names the lower-left corner of the unscaled, unrotated node, while scale and
  // rotation still turn about the anchor.
  if (ignoreAnchorPointForPosition_) {
    x += anchor.x;
    y += anchor.y;
  }
  // Clockwise degrees are a negative angle in the y-up plane.
  double radians = -static_cast<double>(rotation_) * std::numbers::pi / 180.0;
  float cs = 1.f;
  float sn = 0.f;
  // Without rotation the matrix keeps an exact 1 and 0 and the trigonometry is skipped.
  if (rotation_ != 0.f) {
    cs = static_cast<float>(std::cos(radians));
    sn = static_cast<float>(std::sin(radians));
  }
  AffineTransform t;
  t.a = cs * scaleX_;
  t.b = sn * scaleX_;
  t.c = -sn * scaleY_;
  t.d = cs * scaleY_;
  // Scale and rotation turn about the anchor, which sits at the position.
  t.tx = x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

AffineTransform Node::getParentToNodeTransform() const {
  return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Climbs to the root, putting each ancestor's transform outside the result so far, so the node's
  // own transform applies first.
  for (const Node* p = parent_; p != nullptr; p = p->parent_) {
    t = p->getNodeToParentTransform().concat(t);
  }
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // Measures from the anchor instead of the lower-left corner: in a 100 by 50 node anchored at its
  // middle, (50, 25) becomes (0, 0).
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  // The anchor is added before the transform because the offset is in node units, which scale and
  // rotation still have to act on.
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
  // Covers this node's content size only, in the parent's space; children that stick out are not
  // counted.
  return getNodeToParentTransform().applyToRect(
      Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- appearance -----------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
  realOpacity_ = opacity;
  uint8_t parentOpacity = 255;
  // A parent that does not cascade counts as fully opaque.
  if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as an int, so it cannot overflow a byte, and the division rounds down:
  // 200 under a parent at 128 gives 25600 / 255 = 100. The node's own value stays in realOpacity_,
  // so repeated updates lose no precision.
  displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
  if (cascadeOpacity_) {
    // The update stops at the first node that does not cascade, whose children keep their own
    // values.
    for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
  }
}

void Node::setColor(const Color3B& color) {
  realColor_ = color;
  Color3B parentColor = Color3B::WHITE;
  if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  // Each channel is scaled like opacity, so a white parent leaves the colour unchanged.
  displayedColor_.r = static_cast<uint8_t>(realColor_.r * parentColor.r / 255);
  displayedColor_.g = static_cast<uint8_t>(realColor_.g * parentColor.g / 255);
  displayedColor_.b = static_cast<uint8_t>(realColor_.b * parentColor.b / 255);
  if (cascadeColor_) {
    for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled) return;
  cascadeOpacity_ = enabled;
  // Children go back to their own opacity when cascading stops.
  for (Node* c : children_) c->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled) return;
  cascadeColor_ = enabled;
  // White is the neutral parent colour, so switching cascading off gives the children their own
  // colour back.
  for (Node* c : children_) c->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

// --- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
  transitionFinished_ = false;
  // Set before the walk, so a child added by a hook is entered by insertChild() even though the
  // snapshot lacks it.
  running_ = true;
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes()) {
    // A child that a sibling's hook removed and added again is already running and must not be
    // entered twice.
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
  // Timers, actions and listeners start only after the children present at the start have been
  // handled.
  resume();
}

void Node::onEnterTransitionDidFinish() {
  // Set first, so a child added by one of these hooks also gets its finishing call from
  // insertChild().
  transitionFinished_ = true;
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes()) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
  }
}

void Node::onExitTransitionDidStart() {
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes()) {
    if (c->parent_ == this) c->onExitTransitionDidStart();
  }
}

void Node::onExit() {
  // Cleared first, so a child added by an exit hook is not entered under a node that is leaving.
  running_ = false;
  // Exit only pauses timers, actions and listeners, so a node that enters again carries on with
  // them; cleanup() is what discards them.
  pause();
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes()) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
}

// Reaches the whole subtree whether or not it is running, so it also works after onExit or on a
// node that never entered.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  if (EventDispatcher* d = getEventDispatcher()) d->removeEventListenersForTarget(this);
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes()) {
    if (c->parent_ == this) c->cleanup();
  }
}

void Node::pause() {
  // Remembered on the node as well, because actions and timers added later take their starting
  // state from isPaused(). Children are not paused by this call.
  paused_ = true;
  Director* d = Director::peekInstance();
  if (!d) return;
  d->getScheduler()->pauseTarget(this);
  d->getActionManager()->pauseTarget(this);
  d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  paused_ = false;
  Director* d = Director::peekInstance();
  if (!d) return;
  d->getScheduler()->resumeTarget(this);
  d->getActionManager()->resumeTarget(this);
  d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

Scheduler* Node::getScheduler() const {
  return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
  return Director::getInstance()->getActionManager();
}

EventDispatcher* Node::getEventDispatcher() const {
  // Can be null when there is no Director, unlike the two getters above, so callers that may run
  // during shutdown must check.
  Director* d = Director::peekInstance();
  return d ? d->getEventDispatcher() : nullptr;
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (action == nullptr) {
    log("Node::runAction: null action ignored");
    return nullptr;
  }
  // An action given to a paused node is added as paused and waits for resume().
  getActionManager()->addAction(action, this, isPaused());
  return action;
}

void Node::stopAction(Action* action) {
  if (action) getActionManager()->removeAction(action);
}

void Node::stopAllActions() {
  // Peeks because cleanup() may call this when the Director no longer exists.
  if (Director* d = Director::peekInstance())
    d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
  getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
  return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- timers ---------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
  // The callback holds a bare pointer to this node, so it must not outlive it; the destructor
  // unschedules it.
  getScheduler()->scheduleUpdate(this, priority, isPaused(), [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
  getScheduler()->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(const TimerCallback& callback, const std::string& key) {
  schedule(callback, 0.f, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const TimerCallback& callback, const std::string& key, float interval,
                    unsigned int repeat, float delay) {
  schedule(callback, interval, repeat, delay, key);
}

void Node::schedule(const TimerCallback& callback, float interval, const std::string& key) {
  schedule(callback, interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const TimerCallback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
  // The other schedule() overloads and scheduleOnce() end here, so every keyed timer starts in the
  // node's current paused state.
  getScheduler()->schedule(callback, this, interval, repeat, delay, isPaused(), key);
}

void Node::scheduleOnce(const TimerCallback& callback, float delay, const std::string& key) {
  // A repeat count of 0 means no further runs after the first, and the wait is carried entirely by
  // the delay.
  schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
  getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
  if (Director* d = Director::peekInstance()) d->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::enumerateChildren(const std::function<bool(Node*)>& visit) {
  // Visits the node itself before its children, depth first. The first true from the visitor ends
  // the whole walk, not just the current branch.
  if (visit(this)) return true;
  // A child removed by the visitor during the walk is still visited, and the snapshot keeps it
  // alive until then.
  ChildSnapshot snap(children_);
  for (Node* c : snap.nodes()) {
    if (c->enumerateChildren(visit)) return true;
  }
  return false;
}

}  // namespace engine

namespace engine {

void Node::setPhysicsBody(PhysicsBody* body) {
  // The namespace is spelled out because the plain name would find this member function first.
  engine::setPhysicsBody(this, body);
}

PhysicsBody* Node::getPhysicsBody() const {
  return engine::getPhysicsBody(this);
}

float Node::getEffectiveGlobalZOrder() const {
  // The nearest non-zero value wins, starting with the node itself. Under a parent at 5, a child
  // at 0 takes 5 and a child at -1 keeps -1, so 0 means inherit.
  for (const Node* n = this; n; n = n->getParent()) {
    if (n->globalZOrder_ != 0.f) return n->globalZOrder_;
  }
  return 0.f;
}

}  // namespace engine
