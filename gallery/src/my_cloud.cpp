/*
 * Builds a gallery list and finds the live one by its kind.
 */
#include "gallery/my_cloud.h"

my_cloud* my_cloud::create() {
  return createList<my_cloud>();
}

engine::Scene* my_cloud::createScene() {
  return sceneWith<my_cloud>();
}

my_cloud* my_cloud::sharedmy_cloud() {
  // Null when no list of this kind is live.
  return dynamic_cast<my_cloud*>(GalleryList::live(Kind::my_cloud));
}

my_cloud::my_cloud() : GalleryListScreen(Kind::my_cloud) {}
