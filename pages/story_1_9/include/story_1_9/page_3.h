#pragma once
// Story page 3, train ride: three copies of the child's drawing ride as passengers and bob in
// turn while three bands of scenery scroll left; the third tap on the front passenger brings a
// bear up for about 2 s, and the scenery rushes five times faster until it has gone.

#include <array>
#include <vector>

#include "frame/page_frame.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class page_3 : public page_frame {
 public:
  static constexpr int kHornsForBear = 3;

  static page_3* create();
  static engine::Scene* createScene();
  // The live page 3, or null.
  static page_3* sharedpage_3();

  page_3();

  // Seats the three passengers and starts the train sound.
  void createObj();
  // Scrolls the scenery by the speeds, which are per frame.
  void update(float dt) override;
  // The bear comes up and the scenery rushes.
  void showBear();
  // The bear has gone down again: slow scenery and a new count of horn taps.
  void hideBear();

  // A tap on the front passenger sounds the horn; the third brings the bear.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  std::array<engine::Sprite*, 2> middleStrips{};
  std::array<engine::Sprite*, 2> nearStrips{};
  std::array<engine::Sprite*, 2> farStrips{};
  std::array<engine::Sprite*, 3> passengers{};  // the middle, the back (left), the front (right)
  engine::Sprite* bear = nullptr;
  int hornCount = 0;  // front-passenger taps since the bear last left
  float middleSpeed = 0.f;
  float nearSpeed = 0.f;
  float farSpeed = 0.f;

 protected:
  void createBG() override;
  void setStartState() override;

 private:
  void setSpeeds(float middle, float nearby, float distant);
};
