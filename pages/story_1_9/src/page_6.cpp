#include "story_1_9/page_6.h"

#include "engine/scene/Sprite.h"

page_6::page_6() : page_frame(6) {}

page_6* page_6::create() {
  return engine::createAutoreleased<page_6>();
}

engine::Scene* page_6::createScene() {
  return sceneFor(create());
}

page_6* page_6::sharedpage_6() {
  return static_cast<page_6*>(livePage(6));
}

void page_6::createBG() {
  background = engine::Sprite::create("img/page/page_6/page6_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 10);
  }
}
