#pragma once
// The one place that turns a page number into its story page class: a new bridge scene that
// fades into story page 1 to 19, for the drawing page's move and the desktop host's short cut.

#include "engine/scene/Scene.h"

class StoryPageRoute {
 public:
  // A new LoadingScene bridge into story page `pageIdx`; null for a number outside 1 to 19.
  static engine::Scene* bridgeScene(int pageIdx);
};
