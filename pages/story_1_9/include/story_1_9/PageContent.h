#pragma once
// Rules and small pieces that the content of every story page shares: the uniform integer draw
// of the page content, the random mascot voice, the float range draw of the shake, the hit test
// and the construction of the page objects, the child's drawing and its square sizing, sheet
// animations, numbered sounds, delayed calls and the removal of nodes.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Animate;
class Node;
class Sequence;
class Sprite;
class Touch;
}  // namespace engine

namespace page_content {

// An int from lo to hi, both included, from a fresh UniformDraw run of its own.
int uniformDraw(int lo, int hi);
// min + (max - min) x rand() / 2^31: from min up to, not including, max.
float fgRangeRand(float min, float max);
// Plays "snd/voice/vumbo_<1..6>.mp3" once.
void mascotVoice();
// A page object's hit rectangle: the size of its bounding box in its parent (after its scale
// and rotation), centred on its anchor.
engine::Rect centredBox(const engine::Node* object);
// Whether the touch, converted into the object's own units measured from its anchor, lies in
// `rect`, edges included. The rectangle is scaled while the point is not, so an object shown at
// scale s answers within s times its box: the page layouts are made for that.
bool touchInRect(const engine::Node* object, const engine::Touch* touch, const engine::Rect& rect);
// The child's drawing for Management::openMode (page_frame::drawingPathFor) when its file is
// there, logged as "file exist [<path>]"; empty otherwise.
std::string existingDrawingPath();
// Shows `node` as a side x side square, whatever the size of its picture.
void setSide(engine::Node* node, float side);
// A sprite of `file` at `at`, added to `parent` at z-order `z`; null (and nothing added) when
// the picture cannot be loaded.
engine::Sprite* addPicture(engine::Node* parent, const char* file, const engine::Vec2& at, int z);
// A frame animation of cached sheet frames, `delay` seconds each, that puts the sprite's own
// picture back at its end (or leaves the last frame shown). Frames missing from the cache are
// left out; null when none is there.
engine::Animate* sheetAnimation(const std::vector<std::string>& frameNames, float delay,
                                bool restoreOriginalFrame);
// The same for the frames `pattern` (a "%d" pattern) names with `numbers`, in that order
// ("page6_nose%d.png", {1, 2, 3}).
engine::Animate* sheetAnimation(const char* pattern, const std::vector<int>& numbers, float delay,
                                bool restoreOriginalFrame);
// Plays the one-shot effect `pattern` with its "%d" replaced by `number`; the effect's id.
unsigned int playNumbered(const char* pattern, int number);
// A wait of `seconds`, then `then`: the delayed steps a page runs on itself or on a sprite.
engine::Sequence* delayed(float seconds, const std::function<void()>& then);
// The construction of every page object: a new T set up by its createWithName(args...), handed
// to the autorelease pool; null (and nothing left over) when the set-up fails.
template <class T, class... Args>
T* makePageObject(Args&&... args) {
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
// The drawing's tag on the bodies of pages 1, 7 and 12.
constexpr int kDrawingBodyTag = 100;

}  // namespace page_content
