#pragma once
// Story page 9, photo studio: each touch on the scene picture takes a photo; the shutter closes
// and opens and the next of five photo scenes comes up with copies of the child's drawing in
// it, a voice line and, in some scenes, particles and more sounds. Touches rest 2 s after each.

#include "frame/page_frame.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class page_9 : public page_frame {
 public:
  static constexpr int kSceneCount = 5;
  // How long touches are ignored after a photo.
  static constexpr float kLoadingSeconds = 2.f;

  static page_9* create();
  static engine::Scene* createScene();
  // The live page 9, or null.
  static page_9* sharedpage_9();

  page_9();

  // Keeps the drawing, hidden behind the background, as the source of the copies.
  void createObj();
  // Photo scenes 1 to 5.
  void setStatus1();
  void setStatus2();
  void setStatus3();
  void setStatus4();
  void setStatus5();
  void playShutter();
  // One camera click.
  void playCamera();
  // One firework at the next of its four places.
  void playFireWork();
  void setLoading();

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  engine::Sprite* background = nullptr;
  engine::Sprite* scenePicture = nullptr;   // the touch target; replaced by each photo
  engine::Sprite* drawingSprite = nullptr;  // null without a drawing
  engine::Sprite* shutterTop = nullptr;
  engine::Sprite* shutterBottom = nullptr;
  int sceneIndex = 0;      // 0 before the first photo, then the scene shown
  bool isLoading = false;
  int fireworkIndex = 0;  // the next of the four firework places, over the page's life

 protected:
  void setStartState() override;
  void createBG() override;

 private:
  struct Copy;
  // Replaces the scene picture and puts the drawing copies into it.
  void showScene(const char* picture, const Copy* copies, int count);
  // A particle system that removes itself when it has finished.
  void addParticle(const char* file, const engine::Vec2& at, float scale);
};
