#include "story_10_19/page_12.h"

#include "engine/scene/Sprite.h"

page_12::page_12() : page_frame(12) {}

page_12* page_12::create() {
  return engine::createAutoreleased<page_12>();
}

engine::Scene* page_12::createScene() {
  return sceneFor(create());
}

page_12* page_12::sharedpage_12() {
  return static_cast<page_12*>(livePage(12));
}

void page_12::createBG() {
  background = engine::Sprite::create("img/page/page_12/back_1.png");
  if (background) {
    background->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    background->setPosition(visibleSize.width / 2.f, 0.f);
    addChild(background, 0);
  }
}
