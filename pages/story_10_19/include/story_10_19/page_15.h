#pragma once
// Story page 15, photo shoot, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_15 : public page_frame {
 public:
  static page_15* create();
  static engine::Scene* createScene();
  // The live page 15, or null.
  static page_15* sharedpage_15();

  page_15();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content

 protected:
  void createBG() override;
};
