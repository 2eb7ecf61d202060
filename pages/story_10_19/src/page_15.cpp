#include "story_10_19/page_15.h"

#include "engine/scene/Sprite.h"

page_15::page_15() : page_frame(15) {}

page_15* page_15::create() {
  return engine::createAutoreleased<page_15>();
}

engine::Scene* page_15::createScene() {
  return sceneFor(create());
}

page_15* page_15::sharedpage_15() {
  return static_cast<page_15*>(livePage(15));
}

void page_15::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
