#pragma once
// Story page 18, capsule machine: a coin pops up; a touch drops it into the slot and lights the
// handle's knob; turning the handle jolts the capsules in the globe and a big capsule pops out;
// a touch bursts it and a toy carrying the drawing flies out onto the floor, where it can be
// dragged and flung. 3.5 s after the opening the coin comes back for the next turn.

#include <array>
#include <string>
#include <vector>

#include "frame/page_frame.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

class page_18_handle;

class page_18 : public page_frame {
 public:
  static constexpr int kCapsuleCount = 6;
  static constexpr int kJoltedCapsules = 5;  // the sixth is never pushed
  static constexpr const char* kShapeFile = "img/page/page_18/page_18_obi.plist";

  static page_18* create();
  static engine::Scene* createScene();
  // The live page 18, or null.
  static page_18* sharedpage_18();

  page_18();

  void createBall();
  // Takes the drawing's path; the toys carry copies made from it.
  void createObj();
  // The handle has been turned: the jolts and, 2.5 s later, the capsule.
  void Gatcha();
  void shakeBall();
  void pushBall(engine::Sprite* capsule);
  void shoGatcha();
  void openGatcha();

  // The tap rule: open the shown capsule, or drop the idle coin when it is touched.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* coinSprite = nullptr;
  std::array<engine::Sprite*, kCapsuleCount> capsuleSlots{};  // slots 1 to 6 at 0 to 5
  page_18_handle* handle = nullptr;
  engine::Node* floor = nullptr;
  engine::Sprite* shownCapsule = nullptr;  // null until the first turn
  std::string drawingPath;

 protected:
  void setStartState() override;
  void createBG() override;

 private:
  void createWalls();
  void createFloor();
};
