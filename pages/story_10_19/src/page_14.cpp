#include "story_10_19/page_14.h"

#include "engine/scene/Sprite.h"

page_14::page_14() : page_frame(14) {}

page_14* page_14::create() {
  return engine::createAutoreleased<page_14>();
}

engine::Scene* page_14::createScene() {
  return sceneFor(create());
}

page_14* page_14::sharedpage_14() {
  return static_cast<page_14*>(livePage(14));
}

void page_14::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
