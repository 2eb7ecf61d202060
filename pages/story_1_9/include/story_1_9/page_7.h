#pragma once
// Story page 7, popcorn, with the page frame. Until its content is built the page shows
// its background picture alone.

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_7 : public page_frame {
 public:
  static page_7* create();
  static engine::Scene* createScene();
  // The live page 7, or null.
  static page_7* sharedpage_7();

  page_7();

  engine::Sprite* background = nullptr;

 protected:
  void createBG() override;
};
