#pragma once
// Story page 5, footprints, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_5 : public page_frame {
 public:
  static page_5* create();
  static engine::Scene* createScene();
  // The live page 5, or null.
  static page_5* sharedpage_5();

  page_5();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content
  int footKind = 0;
  int footState = 0;

 protected:
  void createBG() override;
  void setStartState() override;
};
