/*
 * Keeps a list of open popups, each entered once, and drops a popup as soon as it is dismissed,
 * through close() or by itself.
 */
#include "core/HeldPopups.h"

#include <algorithm>

#include "core/PopupFrame.h"

HeldPopups::~HeldPopups() {
  closeAll();
}

void HeldPopups::hold(PopupFrame* popup) {
  if (!popup || holds(popup)) return;
  popups_.push_back(popup);
  popup->setDismissHandler([this](PopupFrame* gone) { std::erase(popups_, gone); });
}

bool HeldPopups::holds(const PopupFrame* popup) const {
  return std::find(popups_.begin(), popups_.end(), popup) != popups_.end();
}

bool HeldPopups::close(PopupFrame* popup) {
  if (!holds(popup)) return false;
  popup->dismiss();  // its handler lets go of it here
  return true;
}

void HeldPopups::closeAll() {
  // Emptying the list and removing the handlers first keeps dismiss() from changing a list that is
  // being walked.
  std::vector<PopupFrame*> open;
  open.swap(popups_);
  for (PopupFrame* popup : open) {
    popup->setDismissHandler(nullptr);
    popup->dismiss();
  }
}
