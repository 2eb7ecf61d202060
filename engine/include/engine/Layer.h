#pragma once
// A screen-sized container node placed by its lower-left corner, the usual root of a screen.

#include "engine/Node.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

}  // namespace engine
