#pragma once
// Story page 19, barn: barn music plays, two strips scroll endlessly along the top, a farm
// animal pops in or jumps across every 8 s with its sound, and three invisible hot spots on the
// barn each throw five copies of the drawing into the air, which land on the floor or fall off
// its ends.

#include <string>
#include <vector>

#include "frame/page_frame.h"

namespace engine {
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class page_19 : public page_frame {
 public:
  static constexpr int kCopiesPerTouch = 5;
  static constexpr float kStripStep = 0.2f;  // points a strip moves left each frame

  static page_19* create();
  static engine::Scene* createScene();
  // The live page 19, or null.
  static page_19* sharedpage_19();

  page_19();

  // Takes the drawing's path; the hot spots throw copies of it.
  void createObj();
  void callbackdummy1(engine::Ref* sender);
  void callbackdummy2(engine::Ref* sender);
  void callbackdummy3(engine::Ref* sender);
  // Every 8 s: a farm animal with its sound.
  void animalsndupdate(float dt);
  // Scrolls the two strips left, wrapping each behind the other.
  void update(float dt) override;

  // Reads the first touch's location; the page reacts only through its hot spots.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* stripA = nullptr;
  engine::Sprite* stripB = nullptr;
  engine::Node* floor = nullptr;
  std::string drawingPath;

 protected:
  void createBG() override;
  void afterButtons() override;

 private:
  // Hot spot `spot` (1 to 3) was touched: its drop sound and five copies thrown from its area.
  void throwCopies(int spot);
};
