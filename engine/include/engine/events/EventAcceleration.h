#pragma once
// Carries one accelerometer reading to the acceleration listeners.

#include "engine/events/Acceleration.h"
#include "engine/events/Event.h"

namespace engine {

class EventAcceleration : public Event {
 public:
  explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), acc_(acc) {}
  const Acceleration& getAcceleration() const { return acc_; }

 private:
  Acceleration acc_;
};

}  // namespace engine
