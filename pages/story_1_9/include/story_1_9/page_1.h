#pragma once
// Story page 1, fruit tree: ten copies of the child's drawing hang as fruit; taps and rubs make
// them fall with a rustle, leaves and a shake of the tree, falling fruits thud on each other,
// and once all ten have left the screen the tree grows them again.

#include <array>
#include <string>

#include "engine/base/Types.h"
#include "frame/page_frame.h"

namespace engine {
class Animate;
class Scene;
class Sprite;
}  // namespace engine

class obj_n;

class page_1 : public page_frame {
 public:
  static constexpr int kFruitCount = 10;
  // Where each fruit hangs, as an offset from the centre of the visible area.
  static const std::array<engine::Vec2, kFruitCount> fruitStarts;

  static page_1* create();
  static engine::Scene* createScene();
  // The live page 1, or null.
  static page_1* sharedpage_1();

  page_1();

  // Hangs the ten fruits when the drawing file exists.
  void createObj();
  // A fruit starts to fall: sound, leaves, gravity and a shake of the tree.
  void dropObj(obj_n* fruit);
  // Five leaves drift down from `position`.
  void createLeaf(const engine::Vec2& position);
  // A fruit has left the screen; the tenth starts the refill 2 s later.
  void removeObj();
  // Fills the tree again.
  void resetGame();
  // A thud when two bodies of one kind meet and one falls faster than 90 points per second.
  bool onContactBegin(engine::PhysicsContact& contact) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* tree = nullptr;
  engine::Animate* treeShake = nullptr;      // retained through the frame until the page leaves
  std::array<obj_n*, kFruitCount> fruits{};  // not owners: the scene graph holds the fruits
  int removedCount = 0;                      // fruits that left the screen since the last fill

 protected:
  void setStartState() override;
  void createBG() override;
};
