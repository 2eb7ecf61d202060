#include "gallery/user_cloud.h"

namespace {
user_cloud* live = nullptr;
}  // namespace

user_cloud* user_cloud::create() {
  return engine::createAutoreleased<user_cloud>();
}

user_cloud* user_cloud::shareduser_cloud() {
  return live;
}

user_cloud::~user_cloud() {
  if (live == this) live = nullptr;
}

bool user_cloud::init() {
  if (!engine::Layer::init()) return false;
  live = this;
  return true;
}

void user_cloud::onExit() {
  if (live == this) live = nullptr;
  engine::Layer::onExit();
}

void user_cloud::resetTouch() {
  touchEnabled_ = true;
}
