#pragma once
// The pre-page between the page list and a story page: it hosts the drawing page, and for a
// story page first shows the page's still picture with a start button that drops the canvas in.

#include <vector>

#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class page_draw;

class page_main : public engine::Layer {
 public:
  static page_main* create();
  static engine::Scene* createScene();

  ~page_main() override;
  void onEnter() override;
  void onExit() override;
  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  // Still picture and start button of a story page.
  void createBG();
  void callBackHome(engine::Ref* sender);
  void callBackDraw(engine::Ref* sender);

  float W = 0.f;
  float H = 0.f;
  engine::Sprite* stillPicture = nullptr;
  page_draw* drawPage = nullptr;
};
