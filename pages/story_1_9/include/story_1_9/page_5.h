#pragma once
// Story page 5, footprints: the child's drawing twice, and above them the two feet of a bear,
// a frog or a monster. A tap on a drawing brings the feet down on the drawings, which then
// show inside the feet; a second tap makes the animal walk off with them in its own gait.
// Then the drawings pop back and the next animal's feet hang ready.

#include <string>
#include <vector>

#include "frame/page_frame.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class page_5 : public page_frame {
 public:
  static constexpr int kBear = 0;
  static constexpr int kFrog = 1;
  static constexpr int kMonster = 2;
  static constexpr int kFeetUp = 0;
  static constexpr int kFeetDown = 1;
  static constexpr int kBusy = 100;

  static page_5* create();
  static engine::Scene* createScene();
  // The live page 5, or null.
  static page_5* sharedpage_5();

  page_5();

  // Makes the two drawings (the blank picture without a drawing) and the first feet.
  void createObj();
  // The feet of `footKind` in their up positions, with their hidden copies of the drawing.
  void createFoot();
  // The feet come down on the drawings.
  void downFoot();
  // The feet are down: the drawings hide and the copies in the feet show.
  void setStatus1();
  // The animal walks off to the right.
  void walkFoot();
  // The next animal: the drawings pop back and new feet hang ready.
  void resetGame();
  void playBear();
  void playFrog();
  void playBearFoot();
  void playFrogFoot();
  // A stomp, and the whole page shakes.
  void playMonsterFoot();

  // A tap on either drawing moves the feet on.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* frontDrawing = nullptr;
  engine::Sprite* backDrawing = nullptr;
  engine::Sprite* frontFoot = nullptr;
  engine::Sprite* backFoot = nullptr;
  engine::Sprite* frontCopy = nullptr;  // a child of frontFoot; null without a drawing
  engine::Sprite* backCopy = nullptr;   // a child of backFoot; null without a drawing
  int footKind = kBear;
  int footState = kFeetUp;
  // The drawing's file, or "" when there is none; kept for the copies of every new pair of feet.
  std::string drawingPath;

 protected:
  void createBG() override;
  void setStartState() override;
};
