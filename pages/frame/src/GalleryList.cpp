/*
 * Keeps one non-owning pointer per kind of gallery list, so that other layers can reach the list
 * now open without holding it.
 */
#include "frame/GalleryList.h"

#include <array>

namespace {

std::array<GalleryList*, GalleryList::kKinds> liveLists{};

std::size_t slot(GalleryList::Kind kind) {
  return static_cast<std::size_t>(kind);
}

}  // namespace

GalleryList::~GalleryList() {
  // Checks every slot, so no pointer to a destroyed list stays behind.
  for (GalleryList*& list : liveLists) {
    if (list == this) list = nullptr;
  }
}

GalleryList* GalleryList::live(Kind kind) {
  return liveLists[slot(kind)];
}

bool GalleryList::anyLive() {
  for (GalleryList* list : liveLists) {
    if (list) return true;
  }
  return false;
}

void GalleryList::openUserlistOfLiveList() {
  for (Kind kind : {Kind::world_cloud, Kind::award_cloud, Kind::my_scrap}) {
    if (GalleryList* list = live(kind)) list->openUserlist();
  }
}

void GalleryList::becomeLive(Kind kind) {
  liveLists[slot(kind)] = this;
}

void GalleryList::stopBeingLive(Kind kind) {
  // Leaves the slot alone if another list of this kind has taken it.
  if (liveLists[slot(kind)] == this) liveLists[slot(kind)] = nullptr;
}
