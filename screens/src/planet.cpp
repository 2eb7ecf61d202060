#include "screens/planet.h"

planet* planet::gameWithName(const char* file) {
  auto* p = new planet();
  p->createWithName(file);
  p->autorelease();
  return p;
}

bool planet::createWithName(const char* file) {
  // Without its picture the planet draws nothing of its own and still carries its children.
  if (!initWithFile(file)) init();
  return true;
}

planet::~planet() = default;

void planet::onEnter() {
  engine::Sprite::onEnter();
}

void planet::onExit() {
  stopAllActions();
  unscheduleAllCallbacks();
  engine::Sprite::onExit();
}
