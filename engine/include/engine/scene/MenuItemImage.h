#pragma once
// A menu item made from picture files: normal, selected and optionally disabled.

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
 public:
  // Null and a log line when the normal picture cannot be loaded; a selected or disabled picture
  // that cannot be loaded is left out.
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const Callback& callback);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage, const Callback& callback);
  bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                           const std::string& disabledImage, const Callback& callback);

  void setNormalSpriteFrame(class SpriteFrame* frame);
  void setSelectedSpriteFrame(class SpriteFrame* frame);
  void setDisabledSpriteFrame(class SpriteFrame* frame);
};

}  // namespace engine
