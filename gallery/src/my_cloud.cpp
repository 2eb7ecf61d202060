#include "gallery/my_cloud.h"

namespace {
my_cloud* live = nullptr;
}  // namespace

my_cloud* my_cloud::create() {
  return engine::createAutoreleased<my_cloud>();
}

my_cloud* my_cloud::sharedmy_cloud() {
  return live;
}

my_cloud::~my_cloud() {
  if (live == this) live = nullptr;
}

bool my_cloud::init() {
  if (!engine::Layer::init()) return false;
  live = this;
  return true;
}

void my_cloud::onExit() {
  if (live == this) live = nullptr;
  engine::Layer::onExit();
}

void my_cloud::resetTouch() {
  touchEnabled_ = true;
}
