#pragma once
// Story page 11, swan and eggs: three touches send the swan away, then three lizards come for
// the eggs one after another and an egg is lost unless its lizard is slapped at the egg; the
// eggs left then wobble, crack and hatch the child's drawing. Five touches on one hatched
// drawing show the retry button; losing every egg starts the page over by itself.

#include <array>
#include <string>

#include "frame/page_frame.h"

namespace engine {
class Animate;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class page_11_egg;

class page_11 : public page_frame {
 public:
  static constexpr int kEggs = 3;

  static page_11* create();
  static engine::Scene* createScene();
  // The live page 11, or null.
  static page_11* sharedpage_11();

  page_11();

  // Takes the drawing's path; nothing is shown by it.
  void createObj();
  void createEgg();
  void createSwan();
  // The swan fades out.
  void hiddenSwan();
  // Sends the next lizard and plans its check and what follows.
  void createEnemy();
  void playEatSound();
  // Loses the egg of the lizard now at it, unless the lizard was slapped.
  void checkDefence();
  // Every egg still there starts to wobble.
  void setEggVibe();
  void failGame();
  // Starts the page over: the swan and three new eggs.
  void resetGame();
  // Shows the retry button.
  void setRetry();
  // The retry button: starts over while it shows.
  void callbackRetry(engine::Ref* sender);

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Animate* swanAnim = nullptr;    // held through the frame until the page leaves
  engine::Animate* lizardAnim = nullptr;  // held through the frame until the page leaves
  int swanState = 0;
  engine::Sprite* swanBody = nullptr;
  engine::Sprite* swanFace3 = nullptr;
  engine::Sprite* swanFace4 = nullptr;
  int enemyCnt = 0;
  int eggCnt = 0;
  int enemyIdx = 0;
  bool isDefended = false;
  std::array<page_11_egg*, kEggs> eggs{};  // 0 right, 1 left, 2 middle; null when not made
  std::string drawingPath;
  engine::MenuItemImage* retryItem = nullptr;  // hidden until a hatched drawing had five touches

 protected:
  void createBG() override;
  void afterButtons() override;

 private:
  void playSwanSound();
  // Runs `then` on the page after `seconds`.
  void afterDelay(float seconds, const std::function<void()>& then);
};
