#pragma once
// The gallery list of all pictures. Until the gallery is built this is the accessor
// only: the live-list pointer that a closing story page and the overlays test, and
// resetTouch(), which gives the list its scrolling back.

#include "engine/scene/Layer.h"

class world_cloud : public engine::Layer {
 public:
  static world_cloud* create();
  // The live list, or null; set by the set-up, cleared when the list leaves the stage.
  static world_cloud* sharedworld_cloud();

  ~world_cloud() override;
  bool init() override;
  void onExit() override;

  // Lets the list scroll again after a story page above it has closed.
  void resetTouch();
  // Whether the list's scrolling is on; a list opens with it on.
  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }

 private:
  bool touchEnabled_ = true;
};
