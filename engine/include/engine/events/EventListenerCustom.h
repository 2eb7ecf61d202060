/*
 * Ties one event name to one private callback, both set together by init.
 */
#pragma once
// Answers custom events of one name.

#include <functional>
#include <string>

#include "engine/events/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
 public:
  using Callback = std::function<void(EventCustom*)>;
  static EventListenerCustom* create(const std::string& eventName, const Callback& callback);
  EventListenerCustom() : EventListener(Type::CUSTOM) {}
  bool init(const std::string& eventName, const Callback& callback) {
    // Stored in the base class, so getListenerId() needs no cast to this type.
    listenerId_ = eventName;
    callback_ = callback;
    return true;
  }

  // False after init with an empty callback, even though init returned true.
  bool checkAvailable() const override { return static_cast<bool>(callback_); }
  void onEvent(Event* event) override;

 private:
  Callback callback_;
};

}  // namespace engine
