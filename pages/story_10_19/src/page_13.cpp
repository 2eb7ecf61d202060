#include "story_10_19/page_13.h"

#include "engine/scene/Sprite.h"

page_13::page_13() : page_frame(13) {}

page_13* page_13::create() {
  return engine::createAutoreleased<page_13>();
}

engine::Scene* page_13::createScene() {
  return sceneFor(create());
}

page_13* page_13::sharedpage_13() {
  return static_cast<page_13*>(livePage(13));
}

void page_13::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
