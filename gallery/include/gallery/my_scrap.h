#pragma once
// The gallery list of the pictures this device gave a heart; reached from the page list and from
// the hearted-pictures tab of the own-pictures list.

#include "gallery/GalleryListScreen.h"

class my_scrap : public GalleryListScreen {
 public:
  static my_scrap* create();
  // A new physics scene of gravity (0, -600) holding a new list.
  static engine::Scene* createScene();
  // The live list, or null; set by the set-up, cleared when the list leaves the stage.
  static my_scrap* sharedmy_scrap();

  my_scrap();
};
