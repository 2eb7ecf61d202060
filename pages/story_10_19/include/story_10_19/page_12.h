#pragma once
// Story page 12, fart jump: each touch makes the boy hop sideways and up, pushed by a puff shaped
// like the child's drawing, while the tall sky scrolls down; between hops he sinks, and falling
// out of the view puts him back at the start. On the floating land near the top he rises with
// it, and in the ending he floats weightless, pushed about by every touch.

#include <string>

#include "engine/base/Types.h"
#include "frame/page_frame.h"

namespace engine {
class Animate;
class Layer;
class Scene;
class Sprite;
}  // namespace engine

class page_12_player;

class page_12 : public page_frame {
 public:
  static constexpr float kTopHopY = 2700.f;  // from here up the boy only moves sideways
  static constexpr float kLowestMapY = -1900.f;

  static page_12* create();
  static engine::Scene* createScene();
  // The live page 12, or null.
  static page_12* sharedpage_12();

  page_12();

  // Takes the drawing's path; nothing is shown by it.
  void createObj();
  // A puff for a hop: 1 to the right, 2 to the left.
  void createFart(int side);
  void setFallAni();
  // The boy back at the start, the sky at its foot.
  void resetGame();
  // The boy reached the land: he and the land rise while the sky scrolls to its top.
  void setGoal();
  // The weightless ending.
  void setEnding();
  // A random push of the floating boy, with a puff flying the other way.
  void FartGravity();

  // Where the boy starts.
  engine::Vec2 startPoint() const;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  // Gives the world back the gravity it had before the ending took it away.
  void onExit() override;
  void update(float dt) override;

  engine::Sprite* background = nullptr;
  engine::Animate* jumpAnim = nullptr;  // the five animations are held through the frame
  engine::Animate* fallAnim = nullptr;
  engine::Animate* standAnim = nullptr;
  engine::Animate* floatAnim = nullptr;
  engine::Animate* birdAnim = nullptr;
  engine::Sprite* bird = nullptr;
  std::string drawingPath;
  page_12_player* player = nullptr;
  engine::Layer* mapLayer = nullptr;
  bool isWaiting = false;
  engine::Sprite* land = nullptr;
  engine::Sprite* goalMarker = nullptr;
  bool isGoal = false;
  bool isEnding = false;
  engine::Node* edgeNode = nullptr;  // carries the edge box of the visible rectangle

 protected:
  void createBG() override;

 private:
  void buildMap();
  void hop(bool right);
  engine::Sprite* addToMap(const char* picture, const engine::Vec2& at, int z,
                           const engine::Vec2& anchor);
  bool gravityTaken_ = false;  // the ending set the world's gravity to zero
  engine::Vec2 gravityBefore_;
};
