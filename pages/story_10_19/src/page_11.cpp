#include "story_10_19/page_11.h"

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

page_11::page_11() : page_frame(11) {}

page_11* page_11::create() {
  return engine::createAutoreleased<page_11>();
}

engine::Scene* page_11::createScene() {
  return sceneFor(create());
}

page_11* page_11::sharedpage_11() {
  return static_cast<page_11*>(livePage(11));
}

void page_11::createBG() {
  background = engine::Sprite::create("img/page/common/page_bg.png");
  if (background) {
    background->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    addChild(background, 0);
  }
}

void page_11::afterButtons() {
  const char* picture = "img/page/page_11/bird.png";
  retryItem =
      engine::MenuItemImage::create(picture, picture, [this](engine::Ref* s) { callbackRetry(s); });
  if (!retryItem) return;
  engine::Menu* menu = engine::Menu::createWithItem(retryItem);
  menu->setPosition(visibleSize.width - 60.f, 190.f);
  addChild(menu, 12);
  retryItem->setVisible(false);
}

void page_11::callbackRetry(engine::Ref*) {
  if (!retryItem || !retryItem->isVisible()) return;
  // The egg game that restarts here comes with the page's content.
}
