#pragma once
// Story page 11, swan and eggs, with the page frame. Until its content is built the page shows
// its background picture alone.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_11 : public page_frame {
 public:
  static page_11* create();
  static engine::Scene* createScene();
  // The live page 11, or null.
  static page_11* sharedpage_11();

  page_11();
  // Restarts the egg game while the retry button shows; the game comes with the content.
  void callbackRetry(engine::Ref* sender);

  engine::Sprite* background = nullptr;
  std::string drawingPath;                     // the child's drawing, filled by the content
  engine::MenuItemImage* retryItem = nullptr;  // hidden until the egg game can be retried

 protected:
  void createBG() override;
  void afterButtons() override;
};
