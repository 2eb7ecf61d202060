#pragma once
// A notice under the no-connection picture; any tap closes it.

#include <string>

#include "core/PopupFrame.h"

class popup_alert : public PopupFrame {
 public:
  static popup_alert* create();
  ~popup_alert() override;
  bool init() override;
  void show() override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  std::string text;  // the notice, written by the creator before show()
};
