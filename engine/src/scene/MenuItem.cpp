#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() {
  return create(nullptr);
}

MenuItem* MenuItem::create(const Callback& callback) {
  auto* item = new MenuItem();
  if (item->initWithCallback(callback)) return static_cast<MenuItem*>(item->autorelease());
  delete item;
  return nullptr;
}

MenuItem::MenuItem() {
  anchorPoint_ = Vec2::ANCHOR_MIDDLE;
  cascadeOpacity_ = true;
  cascadeColor_ = true;
}

bool MenuItem::initWithCallback(const Callback& callback) {
  callback_ = callback;
  enabled_ = true;
  selected_ = false;
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // A copy, so a callback that replaces or drops the item's callback still runs to its end.
  Callback callback = callback_;
  retain();
  callback(this);
  release();
}

}  // namespace engine
