#pragma once
// Story page 13, monkey and plates, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_13 : public page_frame {
 public:
  static page_13* create();
  static engine::Scene* createScene();
  // The live page 13, or null.
  static page_13* sharedpage_13();

  page_13();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content

 protected:
  void createBG() override;
};
