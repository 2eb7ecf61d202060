#pragma once
// Small pieces that the content of pages 10 to 19 builds with: frame animations from a loaded
// sheet, numbered one-shot sounds and copies of the child's drawing.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace engine {
class Animate;
class Node;
class PhysicsBody;
class Sequence;
class Sprite;
}  // namespace engine

namespace page_parts {

// An animation of the sheet frames `pattern` (a "%d" pattern) for `numbers`, in that order,
// `delay` seconds a frame; with `restore` the sprite gets its earlier picture back at the end.
// Null when none of the frames is cached.
engine::Animate* frameAnimation(const char* pattern, std::initializer_list<int> numbers,
                                float delay, bool restore);
// Plays the one-shot effect `pattern` with its "%d" replaced by `number`; the effect's id.
unsigned int playNumbered(const char* pattern, int number);
// A sprite of the drawing at `path`, or null when it cannot be made (no path, no such file).
engine::Sprite* drawingCopy(const std::string& path);
// A wait of `seconds`, then `then`: the delayed steps a page runs on itself or on a sprite.
engine::Sequence* delayed(float seconds, const std::function<void()>& then);
// Gives every shape of `body` the page's restitution and friction (a shape file gives the rest).
void setSurface(engine::PhysicsBody* body, float restitution, float friction);
// The page-object construction: a new T set up by its createWithName(args...), handed to the
// engine's reference counting; null (and nothing kept) when the set-up fails.
template <class T, class... Args>
T* madeWithName(Args&&... args) {
  T* object = new T();
  if (!object->createWithName(std::forward<Args>(args)...)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}
// Removes `node` from its parent with clean-up from inside its own tick or handler: the node is
// kept to the end of the frame, so nothing on the way out of that call touches freed memory.
void leaveParent(engine::Node* node);
// Removes `node` from its parent with clean-up, if there is one, and clears the pointer, so a
// page never keeps a freed node in a member or a slot.
template <class T>
void removeAndForget(T*& node) {
  if (node) node->removeFromParentAndCleanup(true);
  node = nullptr;
}

// The construction of every page object: a new T set up by its createWithName(args...), handed
// to the autorelease pool; null (and nothing left over) when the set-up fails.
template <class T, class... Args>
T* makePageObject(Args... args) {
  T* object = new T();
  if (!object->createWithName(args...)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace page_parts
