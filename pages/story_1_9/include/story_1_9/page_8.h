#pragma once
// Story page 8, fishing raft: a raft sails in and the fisher waits for a bite; touches on the
// raft pull the line, and the fourth pull lands a catch, the child's drawing in one of three
// sizes or another catch; a touch after the catch casts again. Seagulls cry every 9 s.

#include "frame/page_frame.h"

namespace engine {
class Animate;
class Scene;
class Sprite;
}  // namespace engine

class page_8 : public page_frame {
 public:
  // status values.
  static constexpr int kArriving = 0;
  static constexpr int kResting = 1;  // a cast has begun
  static constexpr int kWaiting = 2;  // for the first pull
  static constexpr int kPulling = 3;
  static constexpr int kCaught = 4;
  // The action tags of the raft's sail-in and of its bobbing.
  static constexpr int kSailTag = 81;
  static constexpr int kBobTag = 82;

  static page_8* create();
  static engine::Scene* createScene();
  // The live page 8, or null.
  static page_8* sharedpage_8();

  page_8();

  // Hangs the drawing on the line when the drawing file exists.
  void createObj();
  // A seagull cry, and the next one 9 s later.
  void birdSound();
  // Begins a cast; the wait for the first pull follows 3 s later.
  void setStatus1();
  void setStatus2();

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* wave = nullptr;
  engine::Sprite* raftSprite = nullptr;
  engine::Sprite* fisherPulling = nullptr;
  engine::Sprite* fisherWithDrawing = nullptr;
  engine::Sprite* fisherWithOther = nullptr;
  engine::Sprite* drawingSprite = nullptr;  // inside fisherWithDrawing; null without a drawing
  engine::Animate* waitAnim = nullptr;      // both held through the frame until the page leaves
  engine::Animate* pullAnim = nullptr;
  int status = kArriving;
  int pullCount = 0;  // pulls in state 3 of this cast

 protected:
  void setStartState() override;
  void createBG() override;

 private:
  void pull();
  void landCatch();
};
