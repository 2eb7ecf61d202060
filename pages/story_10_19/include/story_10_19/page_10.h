#pragma once
// Story page 10, hat, hair and bird: the first touch knocks the man's hat off and a nest grows;
// touches on the head fill the nest with copies of the drawing until a bird lands, the bird
// flies off with the nest and an afro grows, and the fifth touch on the afro bursts it into
// flying copies before a new nest grows. The face turns surprised and happy along the way.

#include <array>
#include <string>

#include "engine/base/Types.h"
#include "frame/page_frame.h"

namespace engine {
class Animate;
class ClippingNode;
class Scene;
class Sprite;
}  // namespace engine

class page_10 : public page_frame {
 public:
  static constexpr int kNestCopies = 40;
  static constexpr int kStateStart = 0;  // hat on, or just after the afro burst
  static constexpr int kStateBetween = 1;
  static constexpr int kStateHair = 100;
  static constexpr int kHairAfro = 1;
  static constexpr int kHairNest = 2;

  static page_10* create();
  static engine::Scene* createScene();
  // The live page 10, or null.
  static page_10* sharedpage_10();

  page_10();

  // Takes the drawing's path; nothing is shown by it.
  void createObj();
  // Grows the nest on the head.
  void createHair2();
  // Fills the nest with 40 copies of the drawing, replacing an earlier fill.
  void createHair2Color();
  // Grows the afro.
  void createHair();
  // Seven small copies of the drawing fall from `point` (page coordinates).
  void createPart(const engine::Vec2& point);
  void setnormal();
  void setSuprise();
  void setHappy();
  void resetAni();

  // Where the landed bird sits, and where it waits above the screen.
  engine::Vec2 birdLanded() const;
  engine::Vec2 birdWaiting() const;
  // The visible nest's box in page coordinates (its clipping node's placement and scale).
  engine::Rect nestBox() const;

  engine::Sprite* background = nullptr;
  engine::Sprite* headSprite = nullptr;
  engine::Sprite* hat = nullptr;         // null once knocked off
  engine::Sprite* hairSprite = nullptr;  // the visible nest or the afro
  engine::ClippingNode* nestClip = nullptr;
  std::array<engine::Sprite*, kNestCopies> nestDrawings{};  // empty slots are null
  engine::Sprite* bird = nullptr;
  engine::Animate* birdFlap = nullptr;   // held through the frame until the page leaves
  engine::Animate* afroShake = nullptr;  // held through the frame until the page leaves
  std::string drawingPath;
  int pageState = kStateStart;
  int hairKind = 0;
  int faceState = 0;
  int tapCount = 0;
  bool isBusy = false;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

 protected:
  void createBG() override;
  void setStartState() override;

 private:
  void setFace(int state, const char* picture);
  // Runs `then` on the page after `seconds`.
  void after(float seconds, const std::function<void()>& then);
  void knockHat();
  void touchNest(const engine::Vec2& p);
  void touchAfro(const engine::Vec2& p);
  void birdLeaves();
  void burstAfro();
  bool birdIdle() const;
};
