#include "story_1_9/page_3.h"

#include <cstdlib>

#include "engine/scene/Sprite.h"

page_3::page_3() : page_frame(3) {}

page_3* page_3::create() {
  return engine::createAutoreleased<page_3>();
}

engine::Scene* page_3::createScene() {
  return sceneFor(create());
}

page_3* page_3::sharedpage_3() {
  return static_cast<page_3*>(livePage(3));
}

void page_3::setStartState() {
  hornCount = 0;
}

void page_3::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}
