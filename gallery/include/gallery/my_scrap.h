#pragma once
// The gallery list of pictures this device gave a heart. Until the gallery is built this is the
// accessor only: the live-list pointer that a closing story page and the overlays test, and
// resetTouch(), which gives the list its scrolling back.

#include "engine/scene/Layer.h"

class my_scrap : public engine::Layer {
 public:
  static my_scrap* create();
  // The live list, or null; set by the set-up, cleared when the list leaves the stage.
  static my_scrap* sharedmy_scrap();

  ~my_scrap() override;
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
