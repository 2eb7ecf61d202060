#pragma once
// Story page 18, capsule machine, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_18 : public page_frame {
 public:
  static page_18* create();
  static engine::Scene* createScene();
  // The live page 18, or null.
  static page_18* sharedpage_18();

  page_18();

  engine::Sprite* background = nullptr;
  std::string drawingPath;  // the child's drawing, filled by the content
  engine::Node* shownCapsule = nullptr;

 protected:
  void createBG() override;
  void setStartState() override;
};
