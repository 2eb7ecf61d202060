#pragma once
// The small building blocks that every screen repeats: a picture at its place, an image button
// alone in a menu of its own, the button sound and the mascot's voice.

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/MenuItem.h"

namespace engine {
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

class ScreenParts {
 public:
  static constexpr const char* kPopSound = "snd/sfx/pop_small.wav";

  // A sprite of `file` at `at`, added to `parent` at `z`; null, and nothing added, when the
  // picture cannot be loaded.
  static engine::Sprite* addSprite(engine::Node* parent, const std::string& file,
                                   const engine::Vec2& at, int z);
  // An image button with `file` for both states, alone in a new menu placed at `at` and added
  // to `parent` at `z`; returns the item (its parent is the menu), or null, and nothing added,
  // when the picture cannot be loaded.
  static engine::MenuItemImage* addButton(engine::Node* parent, const std::string& file,
                                          const engine::MenuItem::Callback& callback,
                                          const engine::Vec2& at, int z);
  // "snd/sfx/pop_small.wav" once (no loop, pitch 1, pan 0, gain 1).
  static void playPop();
  // "snd/voice/vumbo_<number>.mp3" once, the same way.
  static void playMascotVoice(int number);
};
