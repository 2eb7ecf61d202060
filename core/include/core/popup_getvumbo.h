#pragma once
// Tells the child, with a mascot voice, that a new Vumbo came to the planet; any tap
// closes it.

#include <string>

#include "core/PopupFrame.h"

class popup_getvumbo : public PopupFrame {
 public:
  static popup_getvumbo* create();
  ~popup_getvumbo() override;
  bool init() override;
  void show() override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  std::string text;  // the notice, written by the opener before show()
};
