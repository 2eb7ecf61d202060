#pragma once
// A tappable entry of a Menu: enabled and selected states and the callback it fires when
// activated. Items cascade opacity and colour to their pictures.

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  static MenuItem* create();
  static MenuItem* create(const Callback& callback);
  MenuItem();
  bool init() override { return initWithCallback(nullptr); }
  bool initWithCallback(const Callback& callback);

  // Fires the callback (when enabled); the menu calls it when a tap ends on the item.
  virtual void activate();
  // The finger is on the item (or left it).
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  void setCallback(const Callback& callback) { callback_ = callback; }

  // The item's own rectangle in its parent's space (its bounding box).
  Rect rect() const { return getBoundingBox(); }

 private:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

}  // namespace engine
