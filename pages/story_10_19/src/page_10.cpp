#include "story_10_19/page_10.h"

#include <cstdlib>

#include "engine/scene/Sprite.h"

page_10::page_10() : page_frame(10) {}

page_10* page_10::create() {
  return engine::createAutoreleased<page_10>();
}

engine::Scene* page_10::createScene() {
  return sceneFor(create());
}

page_10* page_10::sharedpage_10() {
  return static_cast<page_10*>(livePage(10));
}

void page_10::setStartState() {
  pageState = 0;
}

void page_10::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
