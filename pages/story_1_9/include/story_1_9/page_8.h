#pragma once
// Story page 8, fishing raft, with the page frame. Until its content is built the page shows
// its background picture alone.

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_8 : public page_frame {
 public:
  static page_8* create();
  static engine::Scene* createScene();
  // The live page 8, or null.
  static page_8* sharedpage_8();

  page_8();

  engine::Sprite* background = nullptr;
  int pullCount = 0;

 protected:
  void createBG() override;
  void setStartState() override;
};
