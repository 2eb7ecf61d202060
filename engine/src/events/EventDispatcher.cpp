/*
 * Keeps the registered listeners and delivers touches, keys, acceleration and custom events to
 * them. For each dispatch sortedListeners() builds an ordered, retained snapshot, and callable()
 * is asked again before every callback, so listeners may be added, removed or paused while an
 * event is on its way. Touches take a separate path: dispatchTouches() maps finger ids to Touch
 * objects in touches_, offers each touch to the one-by-one listeners, then hands what was not
 * swallowed to the all-at-once listeners. The other events go through dispatchEvent().
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventAcceleration.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {

// Keeps a node alive while one of its listeners runs, so a callback that removes the node
// (a popup dismissing itself) does not pull it out from under the listener.
class NodeGuard {
 public:
  // Fixed-priority listeners have no node, so null is accepted and the guard then does nothing.
  explicit NodeGuard(Node* node) : node_(node) {
    if (node_) node_->retain();
  }
  ~NodeGuard() {
    if (node_) node_->release();
  }
  // A copy would release the node a second time for a single retain.
  NodeGuard(const NodeGuard&) = delete;
  NodeGuard& operator=(const NodeGuard&) = delete;

 private:
  Node* node_;
};

}  // namespace

EventDispatcher::~EventDispatcher() {
  removeAllEventListeners();
  // Fingers still down at this point leave their Touch in the map, which owns a reference to each.
  for (auto& [id, touch] : touches_) touch->release();
  touches_.clear();
}

// Takes the reference that removeEventListener gives back. The position in listeners_ matters too:
// the sorts are stable, so listeners of equal fixed priority are called in order of registration.
void EventDispatcher::addListener(EventListener* listener) {
  listener->retain();
  listener->registered_ = true;
  listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (listener == nullptr || node == nullptr) {
    log("EventDispatcher: listener or node missing");
    return;
  }
  if (listener->registered_) {
    log("EventDispatcher: listener already registered");
    return;
  }
  // The node is stored without a retain, and sorting reads through this pointer, so the listener
  // has to be removed before its node is destroyed.
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  // Copies the node's state at this moment; later changes arrive through
  // pauseEventListenersForTarget and resumeEventListenersForTarget.
  listener->paused_ = node->isPaused();
  addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
  if (listener == nullptr) return;
  // sortedListeners() tells the two kinds apart by this number alone, and a listener with priority
  // 0 and no node would be dereferenced as a scene-graph one.
  if (fixedPriority == 0) {
    log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
    return;
  }
  if (listener->registered_) {
    log("EventDispatcher: listener already registered");
    return;
  }
  listener->node_ = nullptr;
  listener->fixedPriority_ = fixedPriority;
  listener->paused_ = false;
  addListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (listener == nullptr) return;
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  // A dispatch in progress may still hold this listener in its snapshot; the cleared flag makes
  // callable() skip it.
  listener->registered_ = false;
  // Claims are dropped so that a listener registered again does not receive the rest of a touch it
  // took before.
  if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(listener)) one->claimed_.clear();
  // Comes last because it may destroy the listener.
  listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  if (target == nullptr) return;
  // Collected first because removeEventListener erases from listeners_, which would invalidate the
  // loop over it.
  std::vector<EventListener*> doomed;
  for (EventListener* l : listeners_)
    if (l->node_ == target) doomed.push_back(l);
  for (EventListener* l : doomed) removeEventListener(l);
  if (recursive) {
    for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
  }
}

void EventDispatcher::removeEventListenersForType(int listenerType) {
  std::vector<EventListener*> doomed;
  for (EventListener* l : listeners_)
    if (static_cast<int>(l->getType()) == listenerType) doomed.push_back(l);
  for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
  // Works on a copy, since each removal shrinks listeners_.
  std::vector<EventListener*> doomed = listeners_;
  for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
  for (EventListener* l : listeners_)
    if (l->node_ == target) l->paused_ = true;
  if (recursive && target) {
    for (Node* child : target->getChildren()) pauseEventListenersForTarget(child, true);
  }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
  for (EventListener* l : listeners_)
    if (l->node_ == target) l->paused_ = false;
  if (recursive && target) {
    for (Node* child : target->getChildren()) resumeEventListenersForTarget(child, true);
  }
}

bool EventDispatcher::hasEventListener(const EventListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

// Asked right before each callback and not once per dispatch, because an earlier callback for the
// same event may have removed, disabled or paused this listener.
bool EventDispatcher::callable(const EventListener* l) const {
  return l->registered_ && l->enabled_ && !l->paused_ && l->checkAvailable();
}

namespace {

// Ranks nodes in drawing order: children below z 0, the node, then the other children.
void rankDrawOrder(Node* node, uint64_t stamp, uint64_t& rank,
                   void (*mark)(Node*, uint64_t, uint64_t)) {
  // Expects children in ascending local z order, since the first loop stops at the first child
  // that is not negative. For children at -1, 0 and 2 starting from rank 1, the ranks are 1 for
  // the child at -1, 2 for the node, then 3 and 4, if none has children of its own.
  const auto& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    rankDrawOrder(children[i], stamp, rank, mark);
  mark(node, stamp, rank++);
  for (; i < children.size(); ++i) rankDrawOrder(children[i], stamp, rank, mark);
}

}  // namespace

// Gives the calling order for one event: negative fixed priorities ascending, scene-graph
// listeners topmost first, then positive priorities ascending, for example -5, -1, the scene
// graph, 3, 10. Each returned listener is retained, so the caller must pass the result to
// releaseSnapshot().
std::vector<EventListener*> EventDispatcher::sortedListeners(int type,
                                                             const std::string* customId) {
  std::vector<EventListener*> negative;
  std::vector<EventListener*> graph;
  std::vector<EventListener*> positive;
  for (EventListener* l : listeners_) {
    if (static_cast<int>(l->getType()) != type) continue;
    if (customId && l->getListenerId() != *customId) continue;
    if (l->fixedPriority_ < 0) {
      negative.push_back(l);
    } else if (l->fixedPriority_ > 0) {
      positive.push_back(l);
    } else {
      graph.push_back(l);
    }
  }
  auto byFixed = [](const EventListener* a, const EventListener* b) {
    return a->fixedPriority_ < b->fixedPriority_;
  };
  std::stable_sort(negative.begin(), negative.end(), byFixed);
  std::stable_sort(positive.begin(), positive.end(), byFixed);

  if (!graph.empty()) {
    // A new stamp per call makes ranks left on nodes by earlier calls invalid without a pass to
    // clear them.
    const uint64_t stamp = ++orderStamp_;
    uint64_t rank = 1;
    auto mark = [](Node* n, uint64_t s, uint64_t r) {
      n->orderStamp_ = s;
      n->orderRank_ = r;
    };
    // Uses peekInstance so that an event sent when there is no Director does not create one;
    // scene-graph listeners are then all left out.
    if (Director* d = Director::peekInstance()) {
      Scene* scene = d->getRunningScene();
      // During a transition both scenes can receive events. The incoming one is ranked after the
      // outgoing one, so at equal global z its listeners are called first.
      if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
        if (t->getOutScene()) rankDrawOrder(t->getOutScene(), stamp, rank, mark);
        rankDrawOrder(t->getInScene(), stamp, rank, mark);
      }
      if (scene) rankDrawOrder(scene, stamp, rank, mark);
    }
    // Nodes outside the running scene have no rank; their listeners are left out.
    std::erase_if(graph,
                  [stamp](const EventListener* l) { return l->node_->orderStamp_ != stamp; });
    // Topmost first: higher global z, then later in drawing order.
    std::stable_sort(graph.begin(), graph.end(),
                     [](const EventListener* a, const EventListener* b) {
                       // Global z outweighs drawing order: a node at global z 1 with rank 2 comes
                       // before one at global z 0 with rank 7.
                       float za = a->node_->getEffectiveGlobalZOrder();
                       float zb = b->node_->getEffectiveGlobalZOrder();
                       if (za != zb) return za > zb;
                       return a->node_->orderRank_ > b->node_->orderRank_;
                     });
  }

  std::vector<EventListener*> out;
  out.reserve(negative.size() + graph.size() + positive.size());
  out.insert(out.end(), negative.begin(), negative.end());
  out.insert(out.end(), graph.begin(), graph.end());
  out.insert(out.end(), positive.begin(), positive.end());
  // Without this reference, a callback that removes a later listener could leave a dangling
  // pointer in the snapshot.
  for (EventListener* l : out) l->retain();
  return out;
}

void EventDispatcher::releaseSnapshot(std::vector<EventListener*>& snapshot) {
  for (EventListener* l : snapshot) l->release();
  snapshot.clear();
}

// Ends a finger's life: claims go first because they are plain pointers, then the map gives up its
// reference. That may destroy the touch, so a caller that still needs it must hold its own
// reference.
void EventDispatcher::forgetTouch(Touch* touch) {
  for (EventListener* l : listeners_) {
    if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l)) std::erase(one->claimed_, touch);
  }
  auto it = touches_.find(touch->getId());
  // The id may by now belong to a newer Touch, which must stay in the map.
  if (it != touches_.end() && it->second == touch) {
    touches_.erase(it);
    touch->release();
  }
}

// Sends one batch of points that share an event code. A finger's Touch is created on BEGAN, reused
// for each move and dropped on ENDED or CANCELLED, so listeners see the same object throughout.
void EventDispatcher::dispatchTouches(EventTouch::EventCode code,
                                      const std::vector<TouchPoint>& points) {
  if (points.empty()) return;
  const bool finishing =
      code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
  if (!enabled_) {
    // Nothing is delivered, but a finger that comes up meanwhile is up: kept as down, its next
    // tap would be taken for a second "began" and lost.
    if (finishing) {
      for (const TouchPoint& p : points) {
        auto it = touches_.find(p.id);
        if (it != touches_.end()) forgetTouch(it->second);
      }
    }
    return;
  }

  // Resolve the points to Touch objects, kept alive for the whole dispatch.
  std::vector<Touch*> touches;
  for (const TouchPoint& p : points) {
    auto it = touches_.find(p.id);
    if (code == EventTouch::EventCode::BEGAN) {
      if (it != touches_.end()) continue;  // that finger is already down
      auto* touch = new Touch();
      touch->setTouchInfo(p.id, p.location);
      touches_[p.id] = touch;
      // The reference from creation belongs to touches_; this second one belongs to the local list
      // and is released at the end of the dispatch.
      touch->retain();
      touches.push_back(touch);
    } else {
      if (it == touches_.end()) continue;  // a finger we never saw go down
      // All points are updated before any listener runs, so a callback for one finger already sees
      // the new positions of the others in the batch.
      it->second->setTouchInfo(p.id, p.location);
      it->second->retain();
      touches.push_back(it->second);
    }
  }
  if (touches.empty()) return;

  EventTouch event;
  event.setEventCode(code);
  event.setTouches(touches);

  // Starts with every touch and loses the swallowed ones. If fingers 1 and 2 move and a listener
  // swallows 1, the all-at-once listeners get only 2.
  std::vector<Touch*> unswallowed = touches;
  // Sorted once for the whole batch, so a one-by-one listener added by a callback has to wait for
  // the next dispatch.
  auto oneByOne = sortedListeners(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE), nullptr);
  for (Touch* touch : touches) {
    for (EventListener* base : oneByOne) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      if (!callable(l)) continue;
      NodeGuard guard(l->node_);
      event.setCurrentTarget(l->node_);
      bool claimed = false;
      if (code == EventTouch::EventCode::BEGAN) {
        claimed = l->onTouchBegan(touch, &event);
        // A true result makes the listener the receiver of this touch's later events. If the
        // callback removed the listener, no claim is stored, as removal has already cleared the
        // list.
        if (claimed && l->registered_) l->claimed_.push_back(touch);
      } else {
        auto it = std::find(l->claimed_.begin(), l->claimed_.end(), touch);
        if (it != l->claimed_.end()) {
          claimed = true;
          // Erased before the callback, which may remove the listener and clear claimed_, leaving
          // the iterator invalid.
          if (finishing) l->claimed_.erase(it);
          switch (code) {
            case EventTouch::EventCode::MOVED:
              if (l->onTouchMoved) l->onTouchMoved(touch, &event);
              break;
            case EventTouch::EventCode::ENDED:
              if (l->onTouchEnded) l->onTouchEnded(touch, &event);
              break;
            case EventTouch::EventCode::CANCELLED:
              if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
              break;
            case EventTouch::EventCode::BEGAN:
              break;
          }
        }
      }
      // Applies to moves and ends as well as to BEGAN, because a touch found in claimed_ counts as
      // claimed again. A claim without swallowing lets the listeners further down see the touch
      // too.
      if (claimed && l->swallow_) {
        std::erase(unswallowed, touch);
        break;
      }
      if (event.isStopped()) break;
    }
    // Stopping the event ends the whole dispatch: the remaining touches of the batch and the
    // all-at-once pass are skipped as well.
    if (event.isStopped()) break;
  }
  releaseSnapshot(oneByOne);

  if (!unswallowed.empty() && !event.isStopped()) {
    event.setTouches(unswallowed);
    // Sorted after the first pass, so it reflects listeners added or removed by the one-by-one
    // callbacks.
    auto allAtOnce =
        sortedListeners(static_cast<int>(EventListener::Type::TOUCH_ALL_AT_ONCE), nullptr);
    for (EventListener* base : allAtOnce) {
      auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
      if (!callable(l)) continue;
      NodeGuard guard(l->node_);
      event.setCurrentTarget(l->node_);
      switch (code) {
        case EventTouch::EventCode::BEGAN:
          if (l->onTouchesBegan) l->onTouchesBegan(unswallowed, &event);
          break;
        case EventTouch::EventCode::MOVED:
          if (l->onTouchesMoved) l->onTouchesMoved(unswallowed, &event);
          break;
        case EventTouch::EventCode::ENDED:
          if (l->onTouchesEnded) l->onTouchesEnded(unswallowed, &event);
          break;
        case EventTouch::EventCode::CANCELLED:
          if (l->onTouchesCancelled) l->onTouchesCancelled(unswallowed, &event);
          break;
      }
      if (event.isStopped()) break;
    }
    releaseSnapshot(allAtOnce);
  }

  // Runs whether or not the touches were swallowed or the event was stopped, so the finger ids are
  // free for a new BEGAN. It also clears claims of listeners that were paused and missed the end.
  if (finishing) {
    for (Touch* touch : touches) forgetTouch(touch);
  }
  for (Touch* touch : touches) touch->release();
}

// The event lives on the stack for this call only, so listeners must not keep the pointer. The
// same holds for acceleration and custom events.
void EventDispatcher::dispatchKey(int keyCode, bool pressed) {
  EventKeyboard event(static_cast<EventKeyboard::KeyCode>(keyCode), pressed);
  dispatchEvent(&event);
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acc) {
  EventAcceleration event(acc);
  dispatchEvent(&event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  EventCustom event(eventName);
  // Delivery finishes before this function returns, so userData needs to stay valid only for the
  // length of the call.
  event.setUserData(userData);
  dispatchEvent(&event);
}

// Handles everything except touches, which need the claim and swallow handling of
// dispatchTouches() and are refused here with a log message.
void EventDispatcher::dispatchEvent(Event* event) {
  if (!enabled_ || event == nullptr) return;
  EventListener::Type type;
  const std::string* customId = nullptr;
  switch (event->getType()) {
    case Event::Type::KEYBOARD:
      type = EventListener::Type::KEYBOARD;
      break;
    case Event::Type::ACCELERATION:
      type = EventListener::Type::ACCELERATION;
      break;
    case Event::Type::CUSTOM:
      type = EventListener::Type::CUSTOM;
      // Narrows the snapshot to listeners registered for this event name; for the other types
      // customId stays null and the type alone decides.
      customId = &static_cast<EventCustom*>(event)->getEventName();
      break;
    case Event::Type::TOUCH:
    default:
      log("EventDispatcher::dispatchEvent: touches go through dispatchTouches");
      return;
  }
  auto snapshot = sortedListeners(static_cast<int>(type), customId);
  for (EventListener* l : snapshot) {
    if (!callable(l)) continue;
    NodeGuard guard(l->node_);
    event->setCurrentTarget(l->node_);
    switch (type) {
      case EventListener::Type::KEYBOARD: {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        auto* e = static_cast<EventKeyboard*>(event);
        if (e->isPressed()) {
          if (k->onKeyPressed) k->onKeyPressed(e->getKeyCode(), event);
        } else if (k->onKeyReleased) {
          k->onKeyReleased(e->getKeyCode(), event);
        }
        break;
      }
      case EventListener::Type::ACCELERATION: {
        auto* a = static_cast<EventListenerAcceleration*>(l);
        // Copied anew for each listener, so a change made through the pointer does not reach the
        // next one.
        Acceleration acc = static_cast<EventAcceleration*>(event)->getAcceleration();
        a->onAccelerationEvent(&acc, event);
        break;
      }
      default:
        l->onEvent(event);
        break;
    }
    // Leaves only the loop, so the snapshot's references are still released below.
    if (event->isStopped()) break;
  }
  releaseSnapshot(snapshot);
}

}  // namespace engine
