#pragma once
// Runs every action of every node: one list of actions and one paused flag per target, stepped
// once a frame by the director. Safe against actions that remove themselves, other actions or
// their own target from inside a step, and against actions added while it is stepping.
//
// The manager holds a reference to each action and to each node that has actions, so a node
// removed from the scene by its own action lives on to the end of that step. When a node's last
// action goes, its reference is handed to the autorelease pool: the node stays valid until the
// end of the frame, even if nothing else holds it.

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;
  ~ActionManager();

  // Starts `action` on `target` now; it is first stepped by the next update(). `paused` applies
  // when the target has no actions yet (a node that is not on stage passes true).
  void addAction(Action* action, Node* target, bool paused);
  // Each removal calls the action's stop hook once; an action removed while it is being stepped
  // finishes that step first and is stopped right after it.
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  // Removes the first action of `target` with this tag.
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  // Drops every action of every target (director reset), with their stop hooks.
  void removeAllActions();

  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Steps every action of every unpaused target by `dt`. Actions added during the update wait
  // for the next one, on every target alike.
  void update(float dt);

 private:
  // The actions of one node (which the entry holds a reference to) and whether they are paused.
  struct Entry {
    Node* target = nullptr;
    std::vector<Action*> actions;  // null slots are removals made during update()
    bool paused = false;
  };

  Entry* findEntry(const Node* target) const;
  // Takes the action out of its slot and stops it (later, if it is the one being stepped).
  void removeActionAt(Entry* entry, size_t index);
  // Drops the entry when it has no actions left (not during update()).
  void eraseEntryIfEmpty(Entry* entry);
  // After an update: drops the emptied slots and entries.
  void sweep();

  std::vector<Entry*> entries_;       // in the order targets first got an action
  std::vector<size_t> actionCounts_;  // per entry, the actions that this update steps
  std::unordered_map<const Node*, Entry*> byTarget_;
  bool updating_ = false;
  Action* current_ = nullptr;    // the action being stepped
  bool currentRemoved_ = false;  // it was removed during its own step
  bool dirty_ = false;           // some slot was emptied during the update
};

}  // namespace engine
