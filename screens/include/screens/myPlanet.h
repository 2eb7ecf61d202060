#pragma once
// The my-planet screen: the child's planet floating in space, zoomed with two fingers (1 to 4
// times) and turned by dragging one, with the avatar face in the corner and on the planet a
// stage picture and creatures that grow with the number of saved drawings. The home button goes
// home and an invisible button over the avatar opens the avatar editor.

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ScrollViewDelegate.h"

namespace engine {
class Event;
class Ref;
class Scene;
class ScrollView;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

class planet;

class myPlanet : public engine::Layer, public engine::ScrollViewDelegate {
 public:
  static constexpr float kPlanetScale = 0.5f;
  static constexpr float kPressedScale = 0.47f;
  static constexpr float kTurnDegrees = 2.f;

  // What the planet carries for a creature count n: the stage picture (empty for none) and the
  // creatures' file numbers and z-orders, in adding order.
  struct Creature {
    int file;
    int z;
  };
  struct Population {
    std::string stage;
    std::vector<Creature> creatures;
  };
  static Population populationFor(int n);

  static myPlanet* create();
  static engine::Scene* createScene();

  ~myPlanet() override;
  void onEnter() override;
  void onExit() override;
  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void scrollViewDidScroll(engine::ScrollView*) override {}
  void scrollViewDidZoom(engine::ScrollView*) override {}

  void createBG();
  void createPlanet();
  void createVumbo();
  void callBackHome(engine::Ref* sender);
  void callBackProfile(engine::Ref* sender);

  engine::Sprite* bgSprite = nullptr;
  engine::Size visibleSize;
  planet* planetSprite = nullptr;
  engine::Sprite* eyeSprite = nullptr;
  engine::Sprite* noseSprite = nullptr;
  engine::Sprite* mouthSprite = nullptr;
  engine::Sprite* faceSprite = nullptr;
  engine::Layer* planetContainer = nullptr;
  engine::ScrollView* planetScrollView = nullptr;
  engine::Vec2 touchPoint;
  engine::Vec2 prevTouchPoint;
  engine::SkeletonAnimation* planetAnimation = nullptr;

 private:
  void startPulse();
};
