#include "gallery/my_scrap.h"

namespace {
my_scrap* live = nullptr;
}  // namespace

my_scrap* my_scrap::create() {
  return engine::createAutoreleased<my_scrap>();
}

my_scrap* my_scrap::sharedmy_scrap() {
  return live;
}

my_scrap::~my_scrap() {
  if (live == this) live = nullptr;
}

bool my_scrap::init() {
  if (!engine::Layer::init()) return false;
  live = this;
  return true;
}

void my_scrap::onExit() {
  if (live == this) live = nullptr;
  engine::Layer::onExit();
}

void my_scrap::resetTouch() {
  touchEnabled_ = true;
}
