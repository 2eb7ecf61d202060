#pragma once
// The planet of the my-planet screen: an invisible sprite that carries the skeletal animation,
// the stage picture and the creatures, so that they all turn, scale and pulse with it.

#include "engine/scene/Sprite.h"

class planet : public engine::Sprite {
 public:
  // Always a planet, even when its picture cannot be loaded.
  static planet* gameWithName(const char* file);
  bool createWithName(const char* file);

  ~planet() override;
  void onEnter() override;
  void onExit() override;
};
