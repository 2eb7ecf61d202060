#include "story_1_9/page_2.h"

#include <cstdlib>

#include "engine/scene/Sprite.h"

page_2::page_2() : page_frame(2) {}

page_2* page_2::create() {
  return engine::createAutoreleased<page_2>();
}

engine::Scene* page_2::createScene() {
  return sceneFor(create());
}

page_2* page_2::sharedpage_2() {
  return static_cast<page_2*>(livePage(2));
}

void page_2::setStartState() {
  biteCount = 0;
  eaterIndex = std::rand() % 3;
}

void page_2::createBG() {
  background = engine::Sprite::create("img/still/page2_still.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
