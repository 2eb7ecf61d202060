#include "story_1_9/page_7.h"

#include "engine/scene/Sprite.h"

page_7::page_7() : page_frame(7) {}

page_7* page_7::create() {
  return engine::createAutoreleased<page_7>();
}

engine::Scene* page_7::createScene() {
  return sceneFor(create());
}

page_7* page_7::sharedpage_7() {
  return static_cast<page_7*>(livePage(7));
}

void page_7::createBG() {
  background = engine::Sprite::create("img/page/page_7/page7_corn_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 1);
  }
}
