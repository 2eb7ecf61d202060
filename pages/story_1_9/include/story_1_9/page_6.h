#pragma once
// Story page 6, sneeze, with the page frame. Until its content is built the page shows
// its background picture alone.

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_6 : public page_frame {
 public:
  static page_6* create();
  static engine::Scene* createScene();
  // The live page 6, or null.
  static page_6* sharedpage_6();

  page_6();

  engine::Sprite* background = nullptr;

 protected:
  void createBG() override;
};
