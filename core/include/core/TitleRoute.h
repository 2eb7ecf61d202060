#pragma once
// Where the logo splash goes next. The title scene belongs to the screens library, which sits
// above the core, so it installs itself here; until it does, a stand-in title shows.

#include <functional>

#include "engine/scene/Scene.h"

class TitleRoute {
 public:
  using Factory = std::function<engine::Scene*()>;
  // Installs the title scene's createScene (an empty factory brings the stand-in back).
  static void set(Factory createScene);
  // A new title scene: the installed one, else the stand-in. Meets LoadingScene's needs.
  static engine::Scene* createScene();
};
