#pragma once
// The promoted app's corner button: always icon 1; a tap opens the app's poster.

#include "screens/CornerPromotion.h"

class tavik_banner : public CornerPromotion {
 public:
  static tavik_banner* create();
  ~tavik_banner() override;
  bool init() override;

 protected:
  const char* logName() const override { return "tavik_banner"; }
  PopupFrame* openBoard() override;
};
