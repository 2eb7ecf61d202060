/*
 * Adds pictures and buttons to a parent node and plays short sounds for the screens. When a
 * picture cannot be loaded, the parent is left as it was and null is returned.
 */
#include "core/ScreenParts.h"

#include <cstdio>

#include "engine/platform/AudioEngine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

engine::Sprite* ScreenParts::addSprite(engine::Node* parent, const std::string& file,
                                       const engine::Vec2& at, int z) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (!sprite) return nullptr;
  sprite->setPosition(at);
  parent->addChild(sprite, z);
  return sprite;
}

engine::MenuItemImage* ScreenParts::addButton(engine::Node* parent, const std::string& file,
                                              const engine::MenuItem::Callback& callback,
                                              const engine::Vec2& at, int z) {
  engine::MenuItemImage* item = engine::MenuItemImage::create(file, file, callback);
  if (!item) return nullptr;
  // Each button gets a menu of its own, and that menu carries the position, so moving the returned
  // item shifts it relative to the given point.
  engine::Menu* menu = engine::Menu::createWithItem(item);
  menu->setPosition(at);
  parent->addChild(menu, z);
  return item;
}

void ScreenParts::playPop() {
  engine::AudioEngine::getInstance()->playEffect(kPopSound, false, 1.f, 0.f, 1.f);
}

void ScreenParts::playMascotVoice(int number) {
  char voice[64];
  // Number 3 gives "snd/voice/vumbo_3.mp3"; the buffer has room for every int.
  std::snprintf(voice, sizeof voice, "snd/voice/vumbo_%d.mp3", number);
  engine::AudioEngine::getInstance()->playEffect(voice, false, 1.f, 0.f, 1.f);
}
