#pragma once
// Story page 2, three eaters, with the page frame. Until its content is built the page shows
// its background picture alone.

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_2 : public page_frame {
 public:
  static page_2* create();
  static engine::Scene* createScene();
  // The live page 2, or null.
  static page_2* sharedpage_2();

  page_2();

  engine::Sprite* background = nullptr;
  int biteCount = 0;
  int eaterIndex = 0;

 protected:
  void createBG() override;
  void setStartState() override;
};
