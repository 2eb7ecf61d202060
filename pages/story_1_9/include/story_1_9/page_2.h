#pragma once
// Story page 2, three eaters: the child's drawing large in the middle and one of three eaters
// waiting above the top edge. Each tap brings the eater down for one bite; three bites and, 4 s
// after the third tap, the next eater takes over with the bite marks gone.

#include <array>

#include "engine/base/Types.h"
#include "frame/page_frame.h"

namespace engine {
class Animate;
class Scene;
class Sprite;
}  // namespace engine

class page_2 : public page_frame {
 public:
  static constexpr int kEaterCount = 3;
  static constexpr int kBitesPerTurn = 3;

  static page_2* create();
  static engine::Scene* createScene();
  // The live page 2, or null.
  static page_2* sharedpage_2();

  page_2();

  // Shows the drawing between the background and the bite marks, when its file exists.
  void createObj();
  // One bite of the current eater: in, eat, voice and chew, bite mark, out, back to waiting.
  void playAni();
  // Steps of the bite sequence.
  void playAniEat();
  void showCover();
  void resetAni();
  // The next eater's turn, with the bite marks hidden.
  void resetGame();

  // A tap anywhere starts a bite unless one is running or the turn is over.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  std::array<engine::Sprite*, kBitesPerTurn> biteCovers{};  // shown in this order
  engine::Sprite* eater = nullptr;
  int eaterIndex = 0;  // 0 to 2; the next turn takes the next one
  int biteCount = 0;   // bites of this turn; 3 blocks taps until the next turn
  // Made once; the frame holds them until the page leaves. Each run plays a copy.
  std::array<engine::Animate*, kEaterCount> eatAnimations{};
  std::array<engine::Animate*, kEaterCount> chewAnimations{};

 protected:
  void setStartState() override;
  void createBG() override;

 private:
  // The current eater's start picture at its start point.
  void makeEater();
};
