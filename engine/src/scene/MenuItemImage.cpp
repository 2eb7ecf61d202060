/*
 * Builds a menu item from picture names or sprite frames by turning them into sprites and handing
 * those to the sprite-based setup. The create() overloads lead to one initialiser, which fails
 * only if the normal picture is missing or the sprite setup itself fails.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage) {
  return create(normalImage, selectedImage, "", nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, const Callback& callback) {
  return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
  auto* item = new MenuItemImage();
  if (item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback)) {
    return static_cast<MenuItemImage*>(item->autorelease());
  }
  // The item was never autoreleased on this path, so it is deleted directly.
  delete item;
  return nullptr;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage,
                                        const std::string& selectedImage,
                                        const std::string& disabledImage,
                                        const Callback& callback) {
  Sprite* normal = Sprite::create(normalImage);
  if (normal == nullptr) {
    log("MenuItemImage: cannot load the normal picture '%s'", normalImage.c_str());
    return false;
  }
  // An empty name means no picture. One that cannot be loaded also gives null, which the sprite
  // setup accepts for these two states, so the item is still created.
  Sprite* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
  Sprite* disabled = disabledImage.empty() ? nullptr : Sprite::create(disabledImage);
  return initWithNormalSprite(normal, selected, disabled, callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
  // If no sprite can be made from the frame, the current picture stays in place.
  if (Sprite* s = Sprite::createWithSpriteFrame(frame)) setNormalImage(s);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
  if (Sprite* s = Sprite::createWithSpriteFrame(frame)) setSelectedImage(s);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
  if (Sprite* s = Sprite::createWithSpriteFrame(frame)) setDisabledImage(s);
}

}  // namespace engine
