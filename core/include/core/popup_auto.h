#pragma once
// The please-wait window shown while a cloud exchange runs: a tip, no button; only its
// opener closes it, when the exchange has completed.

#include <string>

#include "core/PopupFrame.h"

class popup_auto : public PopupFrame {
 public:
  static popup_auto* create();
  ~popup_auto() override;
  bool init() override;
  void show() override;
  void dismiss() override;

  std::string text;  // the tip, written by the opener before show()
};
