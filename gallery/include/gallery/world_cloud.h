#pragma once
// The gallery list of every picture, newest first or this week's by hearts; reached from the
// home screen.

#include "gallery/GalleryListScreen.h"

class world_cloud : public GalleryListScreen {
 public:
  static world_cloud* create();
  // A new physics scene of gravity (0, -600) holding a new list.
  static engine::Scene* createScene();
  // The live list, or null; set by the set-up, cleared when the list leaves the stage.
  static world_cloud* sharedworld_cloud();

  world_cloud();
};
