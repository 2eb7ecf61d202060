#pragma once
// The base of the app's delegate: the engine calls its hooks at launch and when the app goes to
// the background or comes back. One instance exists at a time.

#include "engine/platform/GLView.h"

namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The delegate that exists now, or null.
  static Application* getInstance();

  // Gets called first, to choose the rendering context's bits.
  virtual void initGLContextAttrs() {}
  // Gets called once the engine is up; false ends the program.
  virtual bool applicationDidFinishLaunching() = 0;
  // Gets called when the app goes to the background.
  virtual void applicationDidEnterBackground() {}
  // Gets called when the app comes back to the foreground.
  virtual void applicationWillEnterForeground() {}

  // Launches (the two launch hooks) without looping; false when launching failed.
  bool launch();
  // Launches, then runs frames until the director's end() has been carried out. Returns the exit
  // code: 0, or 1 when launching failed.
  int run();
};

}  // namespace engine
