#pragma once
// Story page 16, skewer: a hungry character pops up and an empty stick rises; taps thread five
// pieces on it (copies of the drawing between the character's own food), a tap brings the full
// skewer to the mouth and each tap after it bites off the top piece; when the last is eaten the
// next of three characters comes.

#include <array>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "frame/page_frame.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class page_16 : public page_frame {
 public:
  static constexpr int kPieceCount = 5;
  static constexpr int kCharacterCount = 3;
  // skewerPhase
  static constexpr int kWaiting = 100;  // for the first stick
  static constexpr int kThreading = 0;
  static constexpr int kFull = 1;
  static constexpr int kMoving = 2;
  static constexpr int kEating = 3;
  static constexpr int kFinished = 4;

  // Where each piece sits on the stick, in the stick's own coordinates.
  static const std::array<engine::Vec2, kPieceCount> pieceSlots;

  static page_16* create();
  static engine::Scene* createScene();
  // The live page 16, or null.
  static page_16* sharedpage_16();

  page_16();

  // Takes the drawing's path; the threaded copies are made from it.
  void createObj();
  void createChar();
  void createStick();
  void addObj();
  void setallStick();
  void movestick();
  void setMovedStick();
  void removeObj();
  void restartGame();

  // The tap rule: thread, feed or bite, by the phase of the skewer.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* stick = nullptr;  // null between the last bite and the next stick
  std::array<engine::Sprite*, kPieceCount> pieces{};  // a slot is null when empty
  int pieceCount = 0;
  int charNumber = 1;
  int skewerPhase = kWaiting;
  std::string drawingPath;

 protected:
  void createBG() override;

 private:
  // Puts the face `picture` (a "%d" pattern of the character number) in place of the old one.
  void setFace(const char* picture);
};
