/*
 * Holds one callback that takes a reading by pointer together with its event, and counts as
 * available only while that callback is set.
 */
#pragma once
// Accelerometer readings, delivered while Device::setAccelerometerEnabled(true) is in force.

#include <functional>

#include "engine/events/Acceleration.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerAcceleration : public EventListener {
 public:
  using Callback = std::function<void(Acceleration*, Event*)>;
  static EventListenerAcceleration* create(const Callback& callback);
  EventListenerAcceleration() : EventListener(Type::ACCELERATION) {}
  bool init(const Callback& callback) {
    onAccelerationEvent = callback;
    return true;
  }

  // An empty callback passes init, which returns true regardless, and is caught here.
  bool checkAvailable() const override { return static_cast<bool>(onAccelerationEvent); }

  Callback onAccelerationEvent;
};

}  // namespace engine
