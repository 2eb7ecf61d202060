#pragma once
// Story page 14, stamp and wipe: taps in the middle of the page stamp up to seven copies of the
// child's drawing while a cameraman walks in and pulls faces; rubbing wipes the stamps away,
// and 2 s after the seventh is wiped the page starts over.

#include <string>

#include "frame/page_frame.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class page_14 : public page_frame {
 public:
  static constexpr int kStamps = 7;

  static page_14* create();
  static engine::Scene* createScene();
  // The live page 14, or null.
  static page_14* sharedpage_14();

  page_14();

  // Takes the drawing's path; nothing is shown by it.
  void createObj();
  // Counts one wiped stamp; the seventh plans the restart.
  void cleanSp();
  // Starts over: the cameraman walks out and stamping begins again.
  void resetGame();
  // Whether a tap at (x, y) lies in the stamping area.
  bool inStampArea(const engine::Vec2& p) const;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* cameramanBody = nullptr;
  engine::Sprite* cameramanHead = nullptr;
  int headNumber = 0;  // the face the cameraman shows, 1 to 5
  int placedCount = 0;
  int wipedCount = 0;
  std::string drawingPath;

 protected:
  void createBG() override;

 private:
  void setHead(int number);
  void placeStamp(const engine::Vec2& p);
  void playCameraman(int number);
};
