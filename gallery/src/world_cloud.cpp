/*
 * Creates a list, bare or within a scene, and finds the live one.
 */
#include "gallery/world_cloud.h"

world_cloud* world_cloud::create() {
  return createList<world_cloud>();
}

engine::Scene* world_cloud::createScene() {
  return sceneWith<world_cloud>();
}

world_cloud* world_cloud::sharedworld_cloud() {
  // live() returns the base GalleryList, so the cast restores this class.
  return dynamic_cast<world_cloud*>(GalleryList::live(Kind::world_cloud));
}

world_cloud::world_cloud() : GalleryListScreen(Kind::world_cloud) {}
