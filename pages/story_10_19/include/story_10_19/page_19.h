#pragma once
// Story page 19, barn, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_19 : public page_frame {
 public:
  static page_19* create();
  static engine::Scene* createScene();
  // The live page 19, or null.
  static page_19* sharedpage_19();

  page_19();
  // Every 8 s: sends a farm animal across (comes with the content).
  void animalsndupdate(float dt);
  // Scrolls the two strips left, wrapping each behind the other.
  void update(float dt) override;

  engine::Sprite* background = nullptr;
  std::string drawingPath;           // the child's drawing, filled by the content
  engine::Sprite* strip1 = nullptr;  // the scrolling strip and its copy to the right
  engine::Sprite* strip2 = nullptr;

 protected:
  void createBG() override;
  void afterButtons() override;
};
