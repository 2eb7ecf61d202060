#pragma once
// One finger on the screen: its id and where it is, was last frame and started, in points.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
 public:
  Touch() = default;

  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  // How far the finger moved since the previous location.
  Vec2 getDelta() const { return location_ - previous_; }

  // The first call places all three locations; later calls move the finger.
  void setTouchInfo(int id, const Vec2& location) {
    id_ = id;
    if (!started_) {
      start_ = previous_ = location_ = location;
      started_ = true;
      return;
    }
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_ = 0;
  bool started_ = false;
  Vec2 location_;
  Vec2 previous_;
  Vec2 start_;
};

}  // namespace engine
