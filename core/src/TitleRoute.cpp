/*
 * Makes the title scene with the factory given to set(), or with the stub while none is set.
 */
#include "core/TitleRoute.h"

#include "core/title_stub.h"

namespace {
TitleRoute::Factory& factory() {
  static TitleRoute::Factory* f = new TitleRoute::Factory();
  return *f;
}
}  // namespace

void TitleRoute::set(Factory createScene) {
  factory() = std::move(createScene);
}

engine::Scene* TitleRoute::createScene() {
  if (factory()) return factory()();
  return title_stub::createScene();
}
