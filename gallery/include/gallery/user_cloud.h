#pragma once
// The gallery list of one uploader's pictures (Management::selectedUserId), a layer that slides
// over the list whose picture's author was tapped; it has no scene of its own.

#include "gallery/GalleryListScreen.h"

class user_cloud : public GalleryListScreen {
 public:
  static user_cloud* create();
  // The live list, or null; set by the set-up, cleared when the list leaves the stage.
  static user_cloud* shareduser_cloud();

  user_cloud();
};
