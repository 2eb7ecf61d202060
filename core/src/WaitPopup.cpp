/*
 * Shows one waiting popup at a time, with a random tip, and closes the previous one first.
 */
#include "core/WaitPopup.h"

#include "core/SharedTables.h"
#include "core/popup_auto.h"

popup_auto* WaitPopup::show() {
  close();
  popup_auto* popup = popup_auto::create();
  if (!popup) return nullptr;
  popup->text = randomTipText();
  held_.hold(popup);
  popup_ = popup;
  popup->show();
  return popup;
}

void WaitPopup::close() {
  if (!popup_) return;
  held_.close(popup_);
  popup_ = nullptr;
}
