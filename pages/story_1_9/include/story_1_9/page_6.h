#pragma once
// Story page 6, sneeze: two taps on the nose stretch the child's drawing hanging beside it, the
// third makes the nose sneeze, which throws the drawing to the other side and blows a big copy
// of it into the middle; a tap on the copy sends it sliding away and the nose calms down.

#include "frame/page_frame.h"

namespace engine {
class Animate;
class Scene;
class Sprite;
}  // namespace engine

class page_6 : public page_frame {
 public:
  // sneezeState values.
  static constexpr int kCalm = 0;
  static constexpr int kStretched = 1;
  static constexpr int kStretchedMore = 2;
  static constexpr int kSneezed = 3;  // the copy waits in the middle
  static constexpr int kSliding = 4;  // the copy slides away
  // How long the copy (or, without a drawing, the calm-down) takes to slide out.
  static constexpr float kSlideSeconds = 2.f;

  static page_6* create();
  static engine::Scene* createScene();
  // The live page 6, or null.
  static page_6* sharedpage_6();

  page_6();

  // Hangs the drawing beside the nose when the drawing file exists.
  void createObj();
  // Back to calm: the nose can be tapped again.
  void resetGame();

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* drawing = nullptr;  // null without a drawing
  engine::Sprite* beforeSneeze = nullptr;
  engine::Sprite* afterSneeze = nullptr;
  engine::Sprite* nose = nullptr;
  engine::Animate* noseAnim = nullptr;   // held through the frame until the page leaves
  engine::Sprite* sneezeCopy = nullptr;  // from a sneeze until it has slid away
  float baseScaleX = 0.f;
  float baseScaleY = 0.f;
  int sneezeState = kCalm;

 protected:
  void createBG() override;

 private:
  // Rule A: a tap on the idle nose stretches the drawing or sneezes.
  bool tapNose(const engine::Vec2& p);
  // Rule B: a tap on the waiting copy sends it away.
  bool tapCopy(const engine::Vec2& p);
  void sneeze();
};
