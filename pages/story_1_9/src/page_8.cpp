#include "story_1_9/page_8.h"

#include <cstdlib>

#include "engine/scene/Sprite.h"

page_8::page_8() : page_frame(8) {}

page_8* page_8::create() {
  return engine::createAutoreleased<page_8>();
}

engine::Scene* page_8::createScene() {
  return sceneFor(create());
}

page_8* page_8::sharedpage_8() {
  return static_cast<page_8*>(livePage(8));
}

void page_8::setStartState() {
  pullCount = 0;
}

void page_8::createBG() {
  background = engine::Sprite::create("img/page/page_8/page8_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 1);
  }
}
