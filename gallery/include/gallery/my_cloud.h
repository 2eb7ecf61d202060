#pragma once
// The gallery list of this device's own pictures, where they can be deleted; reached from the page
// list, the drawing page, the story page's album button and the own-pictures tab.

#include "gallery/GalleryListScreen.h"

class my_cloud : public GalleryListScreen {
 public:
  static my_cloud* create();
  // A new physics scene of gravity (0, -600) holding a new list.
  static engine::Scene* createScene();
  // The live list, or null; set by the set-up, cleared when the list leaves the stage.
  static my_cloud* sharedmy_cloud();

  my_cloud();
};
