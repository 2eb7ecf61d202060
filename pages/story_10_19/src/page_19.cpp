#include "story_10_19/page_19.h"

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

page_19::page_19() : page_frame(19) {}

page_19* page_19::create() {
  return engine::createAutoreleased<page_19>();
}

engine::Scene* page_19::createScene() {
  return sceneFor(create());
}

page_19* page_19::sharedpage_19() {
  return static_cast<page_19*>(livePage(19));
}

void page_19::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}

void page_19::afterButtons() {
  schedule([this](float dt) { animalsndupdate(dt); }, 8.f, "animalsndupdate");
  const char* picture = "img/page/page_19/page19_obj.png";
  const float H = visibleSize.height;
  strip1 = engine::Sprite::create(picture);
  if (strip1) {
    strip1->setPosition(visibleSize.width / 2.f, H - 50.f);
    addChild(strip1, 30);
    strip2 = engine::Sprite::create(picture);
  }
  if (strip2) {
    strip2->setPosition(strip1->getPositionX() + strip1->getContentSize().width, H - 50.f);
    addChild(strip2, 30);
  }
  scheduleUpdate();
}

void page_19::animalsndupdate(float) {
  // The farm animals come with the page's content.
}

void page_19::update(float) {
  if (!strip1 || !strip2) return;
  const float H = visibleSize.height;
  const float w1 = strip1->getContentSize().width;
  const float w2 = strip2->getContentSize().width;
  if (strip1->getPositionX() < -w1 / 2.f) {
    strip1->setPosition(strip2->getPositionX() + w2, H - 50.f);
  }
  if (strip2->getPositionX() < -w2 / 2.f) {
    strip2->setPosition(strip1->getPositionX() + w1, H - 50.f);
  }
  strip1->setPositionX(strip1->getPositionX() - 0.2f);
  strip2->setPositionX(strip2->getPositionX() - 0.2f);
}
