#include "story_1_9/page_5.h"

#include <cstdlib>

#include "engine/scene/Sprite.h"

page_5::page_5() : page_frame(5) {}

page_5* page_5::create() {
  return engine::createAutoreleased<page_5>();
}

engine::Scene* page_5::createScene() {
  return sceneFor(create());
}

page_5* page_5::sharedpage_5() {
  return static_cast<page_5*>(livePage(5));
}

void page_5::setStartState() {
  footKind = std::rand() % 3;
  footState = 0;
}

void page_5::createBG() {
  background = engine::Sprite::create("img/page/page_5/page5_bg2.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 1);
  }
}
