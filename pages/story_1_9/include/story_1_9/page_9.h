#pragma once
// Story page 9, photo studio, with the page frame. Until its content is built the page shows
// its background picture alone.

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_9 : public page_frame {
 public:
  static page_9* create();
  static engine::Scene* createScene();
  // The live page 9, or null.
  static page_9* sharedpage_9();

  page_9();

  engine::Sprite* background = nullptr;
  bool isLoading = false;
  int sceneIndex = 0;

 protected:
  void createBG() override;
  void setStartState() override;
};
