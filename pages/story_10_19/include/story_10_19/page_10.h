#pragma once
// Story page 10, hat, hair and bird, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_10 : public page_frame {
 public:
  static page_10* create();
  static engine::Scene* createScene();
  // The live page 10, or null.
  static page_10* sharedpage_10();

  page_10();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content
  int pageState = 0;

 protected:
  void createBG() override;
  void setStartState() override;
};
