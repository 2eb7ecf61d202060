#pragma once
// A stand-in title screen for as long as the real one is not built: white, with the word
// "title". It marks the end of the road the app can walk so far.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class title_stub : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static title_stub* create() { return engine::createAutoreleased<title_stub>(); }
  bool init() override;
};
