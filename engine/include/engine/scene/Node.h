#pragma once
// The scene-graph node: a transform (position, anchor, size, scale, rotation), a sorted list of
// children, colour and opacity, and the stage lifecycle that starts and stops its actions, timers
// and listeners.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class PhysicsBody;
class Scheduler;
class Touch;

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;
  // Repeat count of a timer that never ends.
  static constexpr unsigned int REPEAT_FOREVER = 0xfffffffe;

  static Node* create();

  Node();
  ~Node() override;
  virtual bool init();

  // --- children -------------------------------------------------------------------------
  // A node has at most one parent; adding a node that already has one is refused with a log
  // line. The child is retained, and enters the stage at once when this node is running.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // Children sorted by local z-order, then by the order they were added (or last reordered).
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  Node* getParent() const { return parent_; }
  virtual void setParent(Node* parent) { parent_ = parent; }

  // Removal runs the child's exit hooks when it is running, and with `cleanup` also stops its
  // actions, timers and listeners (recursively) before it is released.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }

  // --- ordering ---------------------------------------------------------------------------
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  // Moves a child to a new local z-order; it then sorts after the other children of that order.
  virtual void reorderChild(Node* child, int localZOrder);
  // Drawing and touch order across the whole tree: higher global z is drawn later (on top).
  // It holds for the node's subtree too, down to any node that sets one of its own (0 is none).
  void setGlobalZOrder(float z) { globalZOrder_ = z; }
  float getGlobalZOrder() const { return globalZOrder_; }
  // The global z that orders this node: its own, else the nearest ancestor's that is set.
  float getEffectiveGlobalZOrder() const;
  // Tie-breaker among siblings of one local z-order; larger was added later.
  uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  // --- identity ---------------------------------------------------------------------------
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // Free slot for the app; the node does not own it.
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

  // --- geometry ---------------------------------------------------------------------------
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void getPosition(float* x, float* y) const;
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  // Fraction of the content size that sits at the position and that scale and rotation turn about.
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  virtual const Size& getContentSize() const { return contentSize_; }
  // When set (layers and scenes), the position places the lower-left corner, not the anchor.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The uniform scale; with different axes it is the x scale.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise positive.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // Parent space from this node's space: position, rotation, scale and the anchor offset.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The same, measured from the anchor point instead of the lower-left corner.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;

  // The physics body that follows this node (null detaches); see PhysicsBody.h.
  void setPhysicsBody(PhysicsBody* body);
  PhysicsBody* getPhysicsBody() const;

  // --- appearance -------------------------------------------------------------------------
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return realOpacity_; }
  // The opacity drawn: own opacity times the parent's displayed one when the parent cascades.
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return realColor_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  // Opt-in: children's displayed opacity (colour) is multiplied by this node's.
  virtual void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);
  // Nodes that draw (sprites, colour layers, labels) keep a blend function; the default is
  // premultiplied alpha (ONE, ONE_MINUS_SRC_ALPHA).
  virtual void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
  virtual const BlendFunc& getBlendFunc() const { return blendFunc_; }

  // --- stage lifecycle --------------------------------------------------------------------
  bool isRunning() const { return running_; }
  // Gets called when the node joins a running scene: children enter first, then its actions,
  // timers and listeners resume.
  virtual void onEnter();
  // Gets called when the scene's entry transition is over (at once without a transition).
  virtual void onEnterTransitionDidFinish();
  // Gets called when the scene starts to leave (at once without a transition).
  virtual void onExitTransitionDidStart();
  // Gets called when the node leaves the stage; its actions, timers and listeners pause.
  virtual void onExit();
  // Stops and drops this node's actions, timers and listeners, and its children's.
  virtual void cleanup();

  // --- actions ----------------------------------------------------------------------------
  // Runs `action` on this node (it waits while the node is off stage or paused); returns it.
  Action* runAction(Action* action);
  void stopAction(Action* action);
  void stopAllActions();
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- timers -----------------------------------------------------------------------------
  // Calls update(dt) every frame; lower priority values run first.
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  // The per-frame hook of scheduleUpdate().
  virtual void update(float dt);
  using TimerCallback = std::function<void(float)>;
  // Calls `callback` every `interval` seconds (every frame for 0), `repeat` + 1 times in all
  // (or forever), the first time after `delay`. A second schedule with the same key changes the
  // interval of the running timer.
  void schedule(const TimerCallback& callback, const std::string& key);
  void schedule(const TimerCallback& callback, const std::string& key, float interval,
                unsigned int repeat = REPEAT_FOREVER, float delay = 0.f);
  void schedule(const TimerCallback& callback, float interval, const std::string& key);
  void schedule(const TimerCallback& callback, float interval, unsigned int repeat, float delay,
                const std::string& key);
  // Calls `callback` once, `delay` seconds from now.
  void scheduleOnce(const TimerCallback& callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();

  // Pauses (resumes) this node's actions, timers and listeners; onExit/onEnter call these.
  // Actions, timers and listeners added while it is paused join its paused state. Overrides
  // call these.
  virtual void pause();
  virtual void resume();
  // True while the node's actions, timers and listeners are held: off stage, or paused.
  bool isPaused() const { return !running_ || paused_; }

  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;
  EventDispatcher* getEventDispatcher() const;

  // Depth-first walk (this node first, children in order) until `visit` returns true; returns
  // whether it stopped.
  bool enumerateChildren(const std::function<bool(Node*)>& visit);

 protected:
  // Inserts `child` at its sorted place and links it (shared by the addChild overloads).
  void insertChild(Node* child, int localZOrder);
  void detachChild(size_t index, bool cleanup);
  void sortChildren();

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  int localZOrder_ = 0;
  float globalZOrder_ = 0.f;
  uint64_t orderOfArrival_ = 0;
  int tag_ = INVALID_TAG;
  std::string name_;
  void* userData_ = nullptr;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  bool ignoreAnchorPointForPosition_ = false;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  float rotation_ = 0.f;

  bool visible_ = true;
  uint8_t realOpacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  Color3B realColor_ = Color3B::WHITE;
  Color3B displayedColor_ = Color3B::WHITE;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;

  bool running_ = false;
  bool paused_ = false;  // pause() was called after the last resume()
  bool transitionFinished_ = false;

 private:
  friend class EventDispatcher;
  // Drawing-order rank from the dispatcher's last walk of the running scene, valid while
  // orderStamp_ matches the walk.
  uint64_t orderStamp_ = 0;
  uint64_t orderRank_ = 0;
};

}  // namespace engine
