#pragma once
// The one place that turns a page number into its story page class: a new bridge scene that
// fades into story page 1 to 19 (the drawing page's move and the desktop host's short cut), or a
// new page layer for a gallery list to lay over itself in cloud mode.

#include "engine/scene/Scene.h"

class page_frame;

class StoryPageRoute {
 public:
  // A new LoadingScene bridge into story page `pageIdx`; null for a number outside 1 to 19.
  static engine::Scene* bridgeScene(int pageIdx);
  // page_N::create() for N = `pageIdx`: the page layer, not yet on the stage; null for a number
  // outside 1 to 19 or when the page's set-up fails.
  static page_frame* createLayer(int pageIdx);
};
