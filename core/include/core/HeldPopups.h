#pragma once
// The popups a screen opened that still hold its reference as their creator and name it as
// their listener. A popup that closes itself is let go at once; the screen closes those still
// up when it leaves the stage, so no popup outlives the screen it would call back.

#include <vector>

class PopupFrame;

class HeldPopups {
 public:
  HeldPopups() = default;
  ~HeldPopups();
  HeldPopups(const HeldPopups&) = delete;
  HeldPopups& operator=(const HeldPopups&) = delete;

  void hold(PopupFrame* popup);
  // Closes `popup` if it is held here; false when it was not (it may have closed itself).
  bool close(PopupFrame* popup);
  void closeAll();
  bool holds(const PopupFrame* popup) const;
  std::size_t size() const { return popups_.size(); }

 private:
  std::vector<PopupFrame*> popups_;  // each still up and holding its creator's reference
};
