#pragma once
// Story page 7, popcorn: 40 copies of the child's drawing wait as kernels above the screen; a
// tap on the pot heats it, the next bursts it and the kernels drop onto the floor, where the
// sideways tilt steers them; once all 40 have fallen out beyond a side the page starts over.

#include <array>

#include "engine/base/Types.h"
#include "frame/page_frame.h"

namespace engine {
class Animate;
class PhysicsWorld;
class Scene;
class Sprite;
}  // namespace engine

class page_7_obj;

class page_7 : public page_frame {
 public:
  static constexpr int kKernelCount = 40;
  // potState values.
  static constexpr int kPotIdle = 0;
  static constexpr int kPotHeating = 1;
  static constexpr int kPotBurst = 2;
  // Where each kernel waits, as an offset from (W/2, H): above the visible area.
  static const std::array<engine::Vec2, kKernelCount> popcornStarts;
  // The filtered sideways tilt, kept across readings; every opening of the page starts at 0.
  static float tiltX;

  static page_7* create();
  static engine::Scene* createScene();
  // The live page 7, or null.
  static page_7* sharedpage_7();

  page_7();

  // Starts the page's tilt filter afresh, then binds the handlers.
  void onEnter() override;

  // Lays the floor and parks the 40 kernels when the drawing file exists.
  void createObj();
  void playkidssound();
  // Releases every kernel: its body takes part in the world from now on.
  void downCorn();
  void startAccel();
  // Parks a kernel that has fallen out and counts it; the 40th starts the page over.
  void outBall(page_7_obj* kernel);
  void resetGame();

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void didAccelerate(engine::Acceleration* acc, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* pot = nullptr;
  engine::Sprite* burntPot = nullptr;
  engine::Animate* potAnim = nullptr;      // the three are held through the frame until the page
  engine::Animate* potFastAnim = nullptr;  // leaves
  engine::Animate* fireAnim = nullptr;
  int potState = kPotIdle;
  std::array<page_7_obj*, kKernelCount> kernels{};  // not owners; all null without a drawing
  int outCnt = 0;                                   // kernels parked since the last burst

 protected:
  void createBG() override;

 private:
  // The world the page lives in: its own scene's, or the gallery's in cloud mode.
  engine::PhysicsWorld* world() const;
  void setGravity(float x, float y);
  void burst();
};
