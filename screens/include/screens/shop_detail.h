#pragma once
// The board of more apps: ten app icons and two big banners that bounce down together, each
// handing its number to the Java activity's cross promotion. A modal board that holds its
// creator's reference until it is closed.

#include "core/PopupFrame.h"

namespace engine {
class Sprite;
}

class shop_detail : public PopupFrame {
 public:
  static shop_detail* create();
  ~shop_detail() override;
  bool init() override;
  void show() override;

  void shop_detail_onClose(engine::Ref* sender);
  void shop_detail_apps(engine::Ref* sender);
  void shop_big1(engine::Ref* sender);
  void shop_big2(engine::Ref* sender);

  // Where icon `number` (1 to 10) stands on a board of width bgW.
  static engine::Vec2 iconPosition(int number, float bgW);

  engine::Scene* hostScene() const { return getCreationScene(); }
  engine::Sprite* boardSprite = nullptr;
};
