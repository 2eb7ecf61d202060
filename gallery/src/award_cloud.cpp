/*
 * Ties a gallery list screen to Kind::award_cloud; the shared getter finds the live list by that
 * kind.
 */
#include "gallery/award_cloud.h"

award_cloud* award_cloud::create() {
  return createList<award_cloud>();
}

engine::Scene* award_cloud::createScene() {
  return sceneWith<award_cloud>();
}

award_cloud* award_cloud::sharedaward_cloud() {
  return dynamic_cast<award_cloud*>(GalleryList::live(Kind::award_cloud));
}

award_cloud::award_cloud() : GalleryListScreen(Kind::award_cloud) {}
