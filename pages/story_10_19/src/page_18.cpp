#include "story_10_19/page_18.h"

#include <cstdlib>

#include "engine/scene/Sprite.h"

page_18::page_18() : page_frame(18) {}

page_18* page_18::create() {
  return engine::createAutoreleased<page_18>();
}

engine::Scene* page_18::createScene() {
  return sceneFor(create());
}

page_18* page_18::sharedpage_18() {
  return static_cast<page_18*>(livePage(18));
}

void page_18::setStartState() {
  shownCapsule = nullptr;
}

void page_18::createBG() {
  background = engine::Sprite::create("img/page/page_18/page18_1.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 10);
  }
}
