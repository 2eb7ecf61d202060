#pragma once
// Rules that the content of every story page shares: the uniform integer draw of the page
// content, the random mascot voice, the float range draw of the shake and the hit test of the
// page objects.

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Animate;
class Node;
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
// A sprite of `file` at `at`, added to `parent` at z-order `z`; null (and nothing added) when
// the picture cannot be loaded.
engine::Sprite* addPicture(engine::Node* parent, const char* file, const engine::Vec2& at, int z);
// A frame animation of cached sheet frames, `delay` seconds each, that puts the sprite's own
// picture back at its end (or leaves the last frame shown). Frames missing from the cache are
// left out; null when none is there.
engine::Animate* sheetAnimation(const std::vector<std::string>& frameNames, float delay,
                                bool restoreOriginalFrame);
// The same for the frames `pattern` names with first to last ("page6_nose%d.png", 1, 3).
engine::Animate* sheetAnimation(const char* pattern, int first, int last, float delay,
                                bool restoreOriginalFrame);
// The drawing's tag on the bodies of pages 1, 7 and 12.
constexpr int kDrawingBodyTag = 100;

}  // namespace page_content
