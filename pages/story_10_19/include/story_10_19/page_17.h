#pragma once
// Story page 17, dinosaur, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_17 : public page_frame {
 public:
  static page_17* create();
  static engine::Scene* createScene();
  // The live page 17, or null.
  static page_17* sharedpage_17();

  page_17();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content

 protected:
  void createBG() override;
};
