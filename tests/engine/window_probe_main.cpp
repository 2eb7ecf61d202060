// A program for the window tests that need a process of their own (SDL chooses how to show the
// window surface once per process; a lost display ends the program). It stores one setting and
// flushes it, sets a second one without flushing, opens a 320 x 240 window on $DISPLAY, shows a
// frame and prints "ready renderer" when the surface went through an SDL renderer's texture,
// "ready x11" when it went to X11 directly. It then runs FRAMES frames (default: 30 s of them),
// closes the window and returns 0. Exit codes: 2 for bad arguments, 3 when no window opens;
// when the display goes away, Xlib ends it.
//   engine_window_probe WRITABLE_FOLDER [FRAMES]

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/window/Window.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: engine_window_probe WRITABLE_FOLDER [FRAMES]\n", stderr);
    return 2;
  }
  const long frames = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 30 * 60;
  std::string writable = argv[1];
  if (writable.empty() || writable.back() != '/') writable += '/';
  engine::FileUtils::getInstance()->setWritablePath(writable);
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  settings->setIntegerForKey("flushed", 7);
  if (!settings->flush()) return 2;
  settings->setIntegerForKey("unflushed", 1);

  engine::Director* director = engine::Director::getInstance();
  engine::GLView* view = engine::GLView::create("probe");
  view->setFrameSize(320, 240);
  view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
  director->setOpenGLView(view);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({41, 171, 44, 255}));
  director->runWithScene(scene);
  engine::Window* window = engine::Window::open(view);
  if (window == nullptr) return 3;
  director->mainLoop();
  auto* sdl = static_cast<SDL_Window*>(window->nativeHandle());
  std::puts(SDL_GetRenderer(sdl) != nullptr ? "ready renderer" : "ready x11");
  std::fflush(stdout);
  engine::Window::runLoop(static_cast<double>(frames - 1) * director->getAnimationInterval());
  engine::Window::close();
  engine::Director::reset();
  return 0;
}
