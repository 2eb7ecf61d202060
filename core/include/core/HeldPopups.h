#pragma once
// The popups a screen opened that still hold its reference as their creator and name it as
// their listener. The screen keeps one reference of its own to each and closes those still up
// when it leaves the stage, so no popup outlives the screen it would call back, and a popup
// that closed itself first is not closed twice.

#include <vector>

class PopupFrame;

class HeldPopups {
 public:
  HeldPopups() = default;
  ~HeldPopups();
  HeldPopups(const HeldPopups&) = delete;
  HeldPopups& operator=(const HeldPopups&) = delete;

  void hold(PopupFrame* popup);
  // Closes `popup` if it is still up and lets go of it; false when it was not held here.
  bool close(PopupFrame* popup);
  void closeAll();
  bool holds(const PopupFrame* popup) const;
  std::size_t size() const { return popups_.size(); }

 private:
  static void closeOne(PopupFrame* popup);
  std::vector<PopupFrame*> popups_;
};
