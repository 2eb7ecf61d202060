#include "story_1_9/page_4.h"

#include "engine/scene/Sprite.h"

page_4::page_4() : page_frame(4) {}

page_4* page_4::create() {
  return engine::createAutoreleased<page_4>();
}

engine::Scene* page_4::createScene() {
  return sceneFor(create());
}

page_4* page_4::sharedpage_4() {
  return static_cast<page_4*>(livePage(4));
}

void page_4::createBG() {
  background = engine::Sprite::create("img/page/page_4/page4_bg1.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 10);
  }
}
