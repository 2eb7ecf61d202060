#pragma once
// Story page 15, photo shoot: the child's drawing poses in three sets in turn (a park with a
// drifting cloud, a figure box with a sweeping shine, a car that drives in with the drawing in
// it); once a set is ready a touch takes the photo, the shutter closes and opens and the next
// set is built.

#include <string>
#include <vector>

#include "frame/page_frame.h"

namespace engine {
class ClippingNode;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class page_15 : public page_frame {
 public:
  static constexpr int kSetCount = 3;

  static page_15* create();
  static engine::Scene* createScene();
  // The live page 15, or null.
  static page_15* sharedpage_15();

  page_15();

  // Takes the drawing's path; the sets make their copies from it.
  void createObj();
  void setStage1();
  void setStage2();
  void setStage3();
  void setIsReady();
  void carSound();
  // Plays the shutter sound and runs both bars to the middle and back.
  void playShutter();

  // The photo rule: when a set is ready, the shutter and the next set.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* setPicture = nullptr;       // the park, the figure box or the car
  engine::Sprite* poseDrawing = nullptr;      // null when the copy could not be made
  engine::Sprite* shineShape = nullptr;       // set 2 only
  engine::ClippingNode* shineClip = nullptr;  // until it removes itself, 1.1 s into set 2
  engine::Sprite* shutterTop = nullptr;
  engine::Sprite* shutterBottom = nullptr;
  int stageNumber = 1;
  bool isReady = false;
  std::string drawingPath;

 protected:
  void createBG() override;

 private:
  // A copy of the drawing standing on its lower edge at `feet` in `parent`, or null.
  engine::Sprite* standingCopy(engine::Node* parent, const engine::Vec2& feet, int z,
                               float scale) const;
  void addShine();
};
