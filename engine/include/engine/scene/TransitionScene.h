#pragma once
// A scene that stands on stage while one scene hands over to another. Entering it starts the
// outgoing scene's exit transition and enters the incoming scene; when the effect is over the
// director makes the incoming scene the running one, after the outgoing one exits and is cleaned
// up. Touch input is off while it runs.

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  static TransitionScene* create(float duration, Scene* scene);
  ~TransitionScene() override;
  bool initWithDuration(float duration, Scene* scene);

  Scene* getInScene() const { return inScene_; }
  Scene* getOutScene() const { return outScene_; }
  float getDuration() const { return duration_; }
  // The effect is over; the director switches at the next switch point.
  bool isDone() const { return done_; }

  // Set by the director: the scene that was running (retained).
  void setOutScene(Scene* scene);
  // The director hands the stage to the incoming scene: exit and clean-up then leave it alone.
  void handOverInScene() { handedOver_ = true; }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void stepPhysics(float dt) override;

 protected:
  // Ends the effect: shows the incoming scene and asks the director to switch to it.
  void finish();

  Scene* inScene_ = nullptr;
  Scene* outScene_ = nullptr;
  float duration_ = 0.f;
  bool done_ = false;
  bool handedOver_ = false;
};

}  // namespace engine
