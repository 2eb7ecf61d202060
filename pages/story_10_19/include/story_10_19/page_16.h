#pragma once
// Story page 16, skewer, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_16 : public page_frame {
 public:
  static page_16* create();
  static engine::Scene* createScene();
  // The live page 16, or null.
  static page_16* sharedpage_16();

  page_16();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content

 protected:
  void createBG() override;
};
