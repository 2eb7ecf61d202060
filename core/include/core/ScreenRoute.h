#pragma once
// The screens that a lower library opens but cannot name. The home screen, the title and the
// corner promotions live in the screens library, and the own-pictures and hearted-pictures
// galleries in the gallery library, both above the core and the page flow; the screens library
// installs one factory per screen at start-up and the callers build through here.

#include <functional>

#include "core/LoadingScene.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

class ScreenRoute {
 public:
  enum class Target { intro, index_page, tavik_banner, shop_icn, my_cloud, my_scrap };
  // Makes a new screen: a layer for the two promotions, a scene for the others.
  using Factory = std::function<engine::Node*()>;

  // Installs (or, with an empty factory, removes) the factory of one screen.
  static void install(Target target, Factory factory);
  static void uninstallAll();
  static bool isInstalled(Target target);
  // A new node from the installed factory; null, with a log line naming the screen, when none
  // is installed or the factory fails.
  static engine::Node* create(Target target);
  static const char* nameOf(Target target);

  // The target class that LoadingScene builds for a routed scene.
  template <Target T>
  struct Screen {
    static engine::Scene* createScene() { return dynamic_cast<engine::Scene*>(create(T)); }
  };
  // A new bridge scene into a routed scene; hand it straight to replaceScene.
  template <Target T>
  static engine::Scene* bridgeScene() {
    return LoadingScene<Screen<T>>::scene();
  }
};
