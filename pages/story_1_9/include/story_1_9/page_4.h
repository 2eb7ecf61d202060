#pragma once
// Story page 4, door and hats, with the page frame. Until its content is built the page shows
// its background picture alone.

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_4 : public page_frame {
 public:
  static page_4* create();
  static engine::Scene* createScene();
  // The live page 4, or null.
  static page_4* sharedpage_4();

  page_4();

  engine::Sprite* background = nullptr;
  bool isRemoved = false;  // set when the page is taken from above a gallery; stops the knocking

 protected:
  void createBG() override;
  void onRemoveLayer() override { isRemoved = true; }
};
