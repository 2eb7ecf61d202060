#pragma once
// Story page 13, monkey and plates: taps on three plates feed the monkey piece by piece; an
// emptied plate brings up a minion and is refilled with copies of the child's drawing. Every
// refill is an eat point: from 5 the monkey chews differently, from 6 its chewing face stays,
// and at 15 a fat monkey takes its place and the plates only say that it is full.

#include <array>
#include <string>

#include "frame/page_frame.h"

namespace engine {
class Animate;
class Scene;
class Sprite;
}  // namespace engine

class page_13 : public page_frame {
 public:
  static constexpr int kFullAt = 15;

  static page_13* create();
  static engine::Scene* createScene();
  // The live page 13, or null.
  static page_13* sharedpage_13();

  page_13();

  // Takes the drawing's path; nothing is shown by it.
  void createObj();
  // The monkey chews one piece.
  void setEat();
  // The monkey's face after a chew.
  void setNormal();
  // Counts one refill; the fifteenth swaps in the fat monkey.
  void setEatPoint();
  // The minion of plate `kind` (1 to 3) pops up.
  void minionset(int kind);

  // Where minion `kind` (1 to 3) stands.
  float minionX(int kind) const;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* monkey = nullptr;
  engine::Sprite* monkeyMouth = nullptr;
  engine::Sprite* fatMonkey = nullptr;
  std::array<engine::Sprite*, 3> minions{};
  engine::Animate* chewAnimate = nullptr;  // the five animations are held through the frame
  engine::Animate* fullChewAnimate = nullptr;
  std::array<engine::Animate*, 3> minionAnimates{};
  int eatPoint = 0;
  unsigned int effectId = 0;
  std::string drawingPath;

 protected:
  void createBG() override;

 private:
  void playFull();
};
