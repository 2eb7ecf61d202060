#include "story_1_9/page_9.h"

#include <cstdlib>

#include "engine/scene/Sprite.h"

page_9::page_9() : page_frame(9) {}

page_9* page_9::create() {
  return engine::createAutoreleased<page_9>();
}

engine::Scene* page_9::createScene() {
  return sceneFor(create());
}

page_9* page_9::sharedpage_9() {
  return static_cast<page_9*>(livePage(9));
}

void page_9::setStartState() {
  isLoading = false;
  sceneIndex = 0;
}

void page_9::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 1);
  }
}
