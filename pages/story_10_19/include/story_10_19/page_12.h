#pragma once
// Story page 12, fart jump, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_12 : public page_frame {
 public:
  static page_12* create();
  static engine::Scene* createScene();
  // The live page 12, or null.
  static page_12* sharedpage_12();

  page_12();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content

 protected:
  void createBG() override;
};
