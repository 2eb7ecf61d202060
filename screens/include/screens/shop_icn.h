#pragma once
// The shop's corner button: one of the ten app icons, drawn anew for each button; a tap opens the
// board of more apps.

#include "screens/CornerPromotion.h"

class shop_icn : public CornerPromotion {
 public:
  static shop_icn* create();
  ~shop_icn() override;
  bool init() override;

 protected:
  const char* logName() const override { return "shop_icn"; }
  PopupFrame* openBoard() override;
};
