#pragma once
// A named event with an optional payload, for listeners of that name (engine add-ons such as the
// physics contact listener build on it).

#include <string>

#include "engine/events/Event.h"

namespace engine {

class EventCustom : public Event {
 public:
  explicit EventCustom(std::string name) : Event(Type::CUSTOM), name_(std::move(name)) {}
  const std::string& getEventName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

 private:
  std::string name_;
  void* userData_ = nullptr;
};

}  // namespace engine
