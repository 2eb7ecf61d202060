/*
 * Creates a list and looks up the live one.
 */
#include "gallery/user_cloud.h"

user_cloud* user_cloud::create() {
  return createList<user_cloud>();
}

user_cloud* user_cloud::shareduser_cloud() {
  // A live list of another class gives null.
  return dynamic_cast<user_cloud*>(GalleryList::live(Kind::user_cloud));
}

user_cloud::user_cloud() : GalleryListScreen(Kind::user_cloud) {}
