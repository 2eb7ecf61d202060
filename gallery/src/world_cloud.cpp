#include "gallery/world_cloud.h"

namespace {
world_cloud* live = nullptr;
}  // namespace

world_cloud* world_cloud::create() {
  return engine::createAutoreleased<world_cloud>();
}

world_cloud* world_cloud::sharedworld_cloud() {
  return live;
}

world_cloud::~world_cloud() {
  if (live == this) live = nullptr;
}

bool world_cloud::init() {
  if (!engine::Layer::init()) return false;
  live = this;
  return true;
}

void world_cloud::onExit() {
  if (live == this) live = nullptr;
  engine::Layer::onExit();
}

void world_cloud::resetTouch() {
  touchEnabled_ = true;
}
