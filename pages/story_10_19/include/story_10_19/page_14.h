#pragma once
// Story page 14, stamp and wipe, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_14 : public page_frame {
 public:
  static page_14* create();
  static engine::Scene* createScene();
  // The live page 14, or null.
  static page_14* sharedpage_14();

  page_14();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content

 protected:
  void createBG() override;
};
