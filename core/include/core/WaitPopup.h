#pragma once
// The please-wait popup of a screen's cloud exchange: a popup_auto with a random tip of the
// stored language. The screen holds it, so that it also closes when the screen leaves the stage
// before the exchange ends (it holds the screen's reference as its creator).

#include "core/HeldPopups.h"

class popup_auto;

class WaitPopup {
 public:
  // Shows a new one (closing one still up first); null when it cannot be made.
  popup_auto* show();
  // Closes the popup if one is up.
  void close();
  popup_auto* get() const { return popup_; }

 private:
  HeldPopups held_;
  popup_auto* popup_ = nullptr;
};
