#pragma once
// The title scene: background, fading title, two-frame mascot and a tip while the device signs
// in to the cloud and reconciles its my-planet record; every road ends in showTitle, which
// moves on 1.5 s later. It takes no touches and no keys.

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {
class Animate;
class Label;
class Sprite;
}  // namespace engine

class intro : public engine::Layer {
 public:
  static intro* create();
  static engine::Scene* createScene();

  ~intro() override;
  void onExit() override;
  bool init() override;

  void createBG();
  void playAni();

  // Sign-in: registers the device user until a sign-in has once answered 200, then signs in.
  void login();
  void RegistUserService();
  void LoginUserService();
  // Answer of both user calls (a CloudUserResponse*); branches on requestMode.
  void onUserRequestCompleted(void* response);

  // My-planet record sync, run after a sign-in that reached the service.
  void findJsonDocumentmyPlanet();
  void onStorageRequestmyPlanetCompleted(void* response);
  // Reconciles one record, given as its JSON text, with the stored settings.
  void setPlanetDataJsonfromServer(std::string text);
  void insertJsonDocumentmyPlanetLocaltoServer();
  void onStorageRequestmyPlanetCompletedLocaltoServer(void* response);
  void insertJsonDocumentmyPlanet();
  void onStorageRequestmyPlanetCompletedCreate(void* response);

  void showTitle();
  void movenext();

 private:
  // Calls `step` after `seconds` on this layer's clock.
  void runAfter(float seconds, void (intro::*step)());
  // Saves the record for this device with `sendheart`, `nation` and `draw` as given.
  void saveRecord(int sendheart, int nation, int draw, void (intro::*completed)(void*));
  // A cloud callback that does nothing once this layer is gone.
  template <typename Member>
  auto guarded(Member member);

  engine::Size visibleSize;
  engine::Animate* mascotAnimate = nullptr;  // retained by this layer until it leaves the stage
  engine::Sprite* mascotSprite = nullptr;
  engine::Sprite* titleSprite = nullptr;
  int requestMode = 0;  // outstanding user call: 0 register, 1 sign in
  engine::Label* tipLabel = nullptr;

  // Expires with the layer, so an answer that arrives after it was destroyed is dropped.
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};
