#pragma once
// Shows the snapshot just saved, with a share button; a tap elsewhere closes it.

#include <string>

#include "core/PopupFrame.h"

class popup_capture : public PopupFrame {
 public:
  static popup_capture* create();
  ~popup_capture() override;
  bool init() override;
  void show() override;
  void dismiss() override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  // The share button: hands the snapshot to the Java side; the popup stays.
  void popup_capture_onClickOk(engine::Ref* sender);

  std::string imagePath;  // full path of the snapshot, written by the opener before show()
};
