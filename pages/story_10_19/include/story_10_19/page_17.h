#pragma once
// Story page 17, dinosaur: a dinosaur drops in beside a branch of leaves; once it has settled a
// touch makes it chew and bite the branch; after the second bite it is startled and one of
// three results follows in turn (three hopping copies of the drawing, one pulsing copy, or the
// ground shaking three times and a copy swelling to a giant), then the page starts the next
// meal.

#include <array>
#include <string>
#include <vector>

#include "frame/page_frame.h"

namespace engine {
class Animate;
class Scene;
class Sprite;
}  // namespace engine

class page_17 : public page_frame {
 public:
  static constexpr int kResultCount = 3;
  static constexpr int kBitesPerMeal = 2;

  static page_17* create();
  static engine::Scene* createScene();
  // The live page 17, or null.
  static page_17* sharedpage_17();

  page_17();

  // Takes the drawing's path; the results make their copies from it.
  void createObj();
  void createDino();
  void setGameReady();
  void eatLeaf();
  void createResult();
  void createResultshock();
  void createResultDino();
  void createResultshocksound();
  void createShake();
  void resetGame();

  // The tap rule: a bite while the page is ready and the dinosaur is still.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* dinoSprite = nullptr;  // null until the first entry
  engine::Sprite* leafSprite = nullptr;
  engine::Animate* chewAnimation = nullptr;  // held through the frame until the page leaves
  int gameReady = 0;
  int biteCount = 0;
  int resultNumber = 1;
  std::array<engine::Sprite*, 3> resultCopies{};  // a slot is null when empty
  std::string drawingPath;

 protected:
  void createBG() override;

 private:
  // Puts the dinosaur `picture` at (W/2 + dx, H - 200) in place of the old one.
  void setDino(const char* picture, float dx);
  void setLeaf(int bites);
  // A copy of the drawing in result slot `slot` at `position` and `scale`, or an empty slot.
  engine::Sprite* placeCopy(int slot, const engine::Vec2& position, float scale);
};
