#pragma once
// The gallery list of awarded pictures, newest first or by hearts; reached from the home screen.

#include "gallery/GalleryListScreen.h"

class award_cloud : public GalleryListScreen {
 public:
  static award_cloud* create();
  // A new physics scene of gravity (0, -600) holding a new list.
  static engine::Scene* createScene();
  // The live list, or null; set by the set-up, cleared when the list leaves the stage.
  static award_cloud* sharedaward_cloud();

  award_cloud();
};
