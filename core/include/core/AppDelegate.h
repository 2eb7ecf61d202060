#pragma once
// The application delegate: sets up the view, the app language, the shared state and the cloud
// services at launch, runs the logo splash, and stops and restarts the loop and the music when
// the app leaves and comes back. It has no state of its own.

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
 public:
  AppDelegate() = default;
  ~AppDelegate() override = default;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
