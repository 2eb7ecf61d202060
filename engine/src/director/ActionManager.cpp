#include "engine/director/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
  // Stop hooks are skipped: at teardown the nodes they would touch may be going away too.
  for (Entry* entry : entries_) {
    for (Action* action : entry->actions) {
      if (action) action->release();
    }
    entry->target->release();
    delete entry;
  }
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Entry* entry = findEntry(target);
  if (!entry) {
    target->retain();
    entry = new Entry{target, {}, paused};
    entries_.push_back(entry);
    byTarget_.emplace(target, entry);
  } else if (std::find(entry->actions.begin(), entry->actions.end(), action) !=
             entry->actions.end()) {
    return;  // already running on this target
  }
  action->retain();
  entry->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeActionAt(Entry* entry, size_t index) {
  Action* action = entry->actions[index];
  if (updating_) {
    entry->actions[index] = nullptr;
    dirty_ = true;
  } else {
    entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(index));
  }
  if (action == current_) {
    // It is inside its own step: update() stops and releases it once the step returns, so the
    // rest of that step (the later steps of a sequence) still runs.
    currentRemoved_ = true;
    return;
  }
  action->stop();
  action->release();
}

void ActionManager::eraseEntryIfEmpty(Entry* entry) {
  if (updating_ || !entry->actions.empty()) return;
  byTarget_.erase(entry->target);
  entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
  // Deferred: the caller may be a method of this very node (stopAllActions on a node that only
  // its actions kept).
  entry->target->autorelease();
  delete entry;
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getOriginalTarget();
  Entry* entry = findEntry(target);
  if (!entry) return;
  auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
  if (it == entry->actions.end()) return;
  removeActionAt(entry, static_cast<size_t>(it - entry->actions.begin()));
  // The stop hook may have changed this target's actions; look its entry up again.
  if (Entry* again = findEntry(target)) eraseEntryIfEmpty(again);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = findEntry(target);
  if (!entry) return;
  if (updating_) {
    // Slots are emptied in place; the size is read again because stop hooks may add actions.
    for (size_t i = 0; i < entry->actions.size(); ++i) {
      if (entry->actions[i]) removeActionAt(entry, i);
    }
    return;
  }
  // Take the list first: stop hooks run code that may add or remove actions of this target.
  std::vector<Action*> taken;
  taken.swap(entry->actions);
  eraseEntryIfEmpty(entry);
  for (Action* action : taken) {
    action->stop();
    action->release();
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* entry = findEntry(target);
  if (!entry || tag == Action::INVALID_TAG) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    Action* action = entry->actions[i];
    if (action && action->getTag() == tag) {
      removeActionAt(entry, i);
      if (Entry* again = findEntry(target)) eraseEntryIfEmpty(again);
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (tag == Action::INVALID_TAG) return;
  while (getActionByTag(tag, target)) removeActionByTag(tag, target);
}

void ActionManager::removeAllActions() {
  std::vector<Node*> targets;
  targets.reserve(entries_.size());
  for (Entry* entry : entries_) targets.push_back(entry->target);
  for (Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Entry* entry = findEntry(target);
  if (!entry || tag == Action::INVALID_TAG) return nullptr;
  for (Action* action : entry->actions) {
    if (action && action->getTag() == tag) return action;
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Entry* entry = findEntry(target);
  if (!entry) return 0;
  return static_cast<size_t>(
      std::count_if(entry->actions.begin(), entry->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = findEntry(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
  if (updating_) return;
  updating_ = true;
  // Entries and slots are never erased while updating, so indexes stay valid, and each entry
  // keeps its node alive; entries and actions appended meanwhile lie beyond the counts taken
  // here and wait for the next update. Every entry's count is taken before any action runs, so
  // an action added to a target that comes later in this update waits as well.
  const size_t entryCount = entries_.size();
  actionCounts_.clear();
  for (size_t e = 0; e < entryCount; ++e) actionCounts_.push_back(entries_[e]->actions.size());
  for (size_t e = 0; e < entryCount; ++e) {
    Entry* entry = entries_[e];
    const size_t actionCount = actionCounts_[e];
    for (size_t i = 0; i < actionCount && !entry->paused; ++i) {
      Action* action = entry->actions[i];
      if (!action) continue;
      current_ = action;
      currentRemoved_ = false;
      action->step(dt);
      current_ = nullptr;
      if (currentRemoved_) {
        action->stop();
        action->release();
      } else if (action->isDone()) {
        entry->actions[i] = nullptr;
        dirty_ = true;
        action->stop();
        action->release();
      }
    }
  }
  updating_ = false;
  if (dirty_) sweep();
}

void ActionManager::sweep() {
  dirty_ = false;
  std::vector<Node*> released;
  std::vector<Entry*> kept;
  kept.reserve(entries_.size());
  for (Entry* entry : entries_) {
    auto& list = entry->actions;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    if (list.empty()) {
      byTarget_.erase(entry->target);
      released.push_back(entry->target);
      delete entry;
    } else {
      kept.push_back(entry);
    }
  }
  entries_.swap(kept);
  for (Node* target : released) target->autorelease();
}

}  // namespace engine
