#include "core/HeldPopups.h"

#include <algorithm>

#include "core/PopupFrame.h"

HeldPopups::~HeldPopups() {
  closeAll();
}

void HeldPopups::hold(PopupFrame* popup) {
  if (!popup || holds(popup)) return;
  popup->retain();
  popups_.push_back(popup);
}

bool HeldPopups::holds(const PopupFrame* popup) const {
  return std::find(popups_.begin(), popups_.end(), popup) != popups_.end();
}

bool HeldPopups::close(PopupFrame* popup) {
  if (std::erase(popups_, popup) == 0) return false;
  closeOne(popup);
  return true;
}

void HeldPopups::closeAll() {
  std::vector<PopupFrame*> open;
  open.swap(popups_);
  for (PopupFrame* popup : open) closeOne(popup);
}

void HeldPopups::closeOne(PopupFrame* popup) {
  // Still up while it holds its creator's reference besides ours.
  if (popup->getReferenceCount() > 1) popup->dismiss();
  popup->release();
}
