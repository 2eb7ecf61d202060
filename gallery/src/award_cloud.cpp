#include "gallery/award_cloud.h"

namespace {
award_cloud* live = nullptr;
}  // namespace

award_cloud* award_cloud::create() {
  return engine::createAutoreleased<award_cloud>();
}

award_cloud* award_cloud::sharedaward_cloud() {
  return live;
}

award_cloud::~award_cloud() {
  if (live == this) live = nullptr;
}

bool award_cloud::init() {
  if (!engine::Layer::init()) return false;
  live = this;
  return true;
}

void award_cloud::onExit() {
  if (live == this) live = nullptr;
  engine::Layer::onExit();
}

void award_cloud::resetTouch() {
  touchEnabled_ = true;
}
