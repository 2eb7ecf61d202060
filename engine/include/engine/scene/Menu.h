#pragma once
// A screen-sized layer of menu items with a swallowing one-by-one touch listener. It claims a
// touch only when it is visible and enabled, every ancestor is visible, and the touch hits a
// visible, enabled item; moving the finger changes the selected item and lifting it activates
// the item under it. The menu keeps itself alive while the item's callback runs.

#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;
class Event;

class Menu : public Layer {
 public:
  enum class State { WAITING, TRACKING_TOUCH };

  static Menu* create();
  // Items up to an optional null terminator.
  template <typename... Items>
  static Menu* create(MenuItem* item, Items*... rest) {
    std::vector<MenuItem*> items{item, rest...};
    return createWithArray(items);
  }
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  static Menu* createWithItem(MenuItem* item);

  bool init() override { return initWithArray({}); }
  bool initWithArray(const std::vector<MenuItem*>& items);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  State getState() const { return state_; }
  MenuItem* getSelectedItem() const { return selectedItem_; }

  void removeChild(Node* child, bool cleanup = true) override;
  void onExit() override;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;

 protected:
  // The topmost visible, enabled item under the touch, or null.
  MenuItem* getItemForTouch(Touch* touch);

  EventListenerTouchOneByOne* listener_ = nullptr;
  MenuItem* selectedItem_ = nullptr;
  State state_ = State::WAITING;
  bool enabled_ = true;
};

}  // namespace engine
