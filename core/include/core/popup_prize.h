#pragma once
// Shows the award picture of a gallery picture; any tap closes it.

#include <string>

#include "core/PopupFrame.h"

class popup_prize : public PopupFrame {
 public:
  static popup_prize* create();
  ~popup_prize() override;
  bool init() override;
  void show() override;
  void dismiss() override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  // The picture shown for an award number and app language.
  static std::string pictureFor(int award, int language);

  int award = 0;  // the award number, written by the opener before show()
};
