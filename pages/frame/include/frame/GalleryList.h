#pragma once
// What the story page frame and its overlays may ask of the gallery lists. The lists live in a
// library above the page flow (a list opens story pages in itself), so each list registers here
// while it is on the stage and the frame reaches it by its kind, never by its class.

class GalleryList {
 public:
  enum class Kind { world_cloud, award_cloud, my_scrap, my_cloud, user_cloud };
  static constexpr int kKinds = 5;

  // The live list of a kind, or null.
  static GalleryList* live(Kind kind);
  // Whether any list is live (for tests that must start without one).
  static bool anyLive();
  // openUserlist() on whichever of world_cloud, award_cloud and my_scrap is live (the author
  // buttons of a shown picture; at most one of the three is live, each a scene of its own).
  static void openUserlistOfLiveList();

  // Lets the list scroll again after a story page above it has closed.
  virtual void resetTouch() = 0;
  // Slides the uploader's list over this list (world_cloud, award_cloud and my_scrap).
  virtual void openUserlist() {}
  // Shows a tile's new heart count (world_cloud, award_cloud and user_cloud).
  virtual void resetHeart(int /*tileIndex*/, int /*heart*/) {}
  // Takes the tile of a deleted own picture away (my_cloud).
  virtual void deleteFile(int /*tileIndex*/) {}

 protected:
  GalleryList() = default;
  virtual ~GalleryList();
  GalleryList(const GalleryList&) = delete;
  GalleryList& operator=(const GalleryList&) = delete;

  // Makes this the live list of `kind`; another live list of that kind is replaced.
  void becomeLive(Kind kind);
  // Clears the live list of `kind` when it is this one.
  void stopBeingLive(Kind kind);
};
