#pragma once
// The first scene of every run: empties "temp/", writes the first-run settings, shows the
// maker's logo animation on white with its sound and after 2.5 s moves on to the title.

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class logo : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static logo* create();
  ~logo() override;

  void onExit() override;
  bool init() override;

  void sayTxt();
  void gotoNext();
  void createBG();

  // Empties (or creates) writablePath + "temp/". Refuses, with a log line, a writable path that
  // is empty or relative, since "temp/" would then name a folder of whoever started the app.
  static bool prepareTempFolder(const std::string& writablePath);
  // The node that plays the logo's vector animation file.
  static engine::Node* createAnimationNode(const std::string& file);

  engine::Node* getAnimationNode() const { return animation_; }

 private:
  engine::Size visibleSize_;
  engine::Node* animation_ = nullptr;  // owned by the scene graph once added
};
