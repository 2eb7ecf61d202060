#pragma once
// Story page 3, train ride, with the page frame. Until its content is built the page shows
// its background picture alone.

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_3 : public page_frame {
 public:
  static page_3* create();
  static engine::Scene* createScene();
  // The live page 3, or null.
  static page_3* sharedpage_3();

  page_3();

  engine::Sprite* background = nullptr;
  int hornCount = 0;

 protected:
  void createBG() override;
  void setStartState() override;
};
