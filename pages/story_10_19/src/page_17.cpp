#include "story_10_19/page_17.h"

#include "engine/scene/Sprite.h"

page_17::page_17() : page_frame(17) {}

page_17* page_17::create() {
  return engine::createAutoreleased<page_17>();
}

engine::Scene* page_17::createScene() {
  return sceneFor(create());
}

page_17* page_17::sharedpage_17() {
  return static_cast<page_17*>(livePage(17));
}

void page_17::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
