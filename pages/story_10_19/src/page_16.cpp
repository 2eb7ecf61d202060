#include "story_10_19/page_16.h"

#include "engine/scene/Sprite.h"

page_16::page_16() : page_frame(16) {}

page_16* page_16::create() {
  return engine::createAutoreleased<page_16>();
}

engine::Scene* page_16::createScene() {
  return sceneFor(create());
}

page_16* page_16::sharedpage_16() {
  return static_cast<page_16*>(livePage(16));
}

void page_16::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
