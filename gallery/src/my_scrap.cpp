/*
 * Creates a list, alone or in a scene.
 */
#include "gallery/my_scrap.h"

my_scrap* my_scrap::create() {
  return createList<my_scrap>();
}

engine::Scene* my_scrap::createScene() {
  return sceneWith<my_scrap>();
}

my_scrap* my_scrap::sharedmy_scrap() {
  return dynamic_cast<my_scrap*>(GalleryList::live(Kind::my_scrap));
}

// The kind here must match the one the lookup uses.
my_scrap::my_scrap() : GalleryListScreen(Kind::my_scrap) {}
