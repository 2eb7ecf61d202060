/*
 * Keeps a pointer to the current application and drives it: run launches it, then runs the
 * director's main loop until that has ended. A failed launch returns 1 without entering the loop.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() {
  if (g_application != nullptr) log("Application: a second delegate replaces the first");
  g_application = this;
}

Application::~Application() {
  // An instance that was already replaced must not unregister its successor.
  if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
  return g_application;
}

bool Application::launch() {
  initGLContextAttrs();
  return applicationDidFinishLaunching();
}

int Application::run() {
  if (!launch()) return 1;
  Director* director = Director::getInstance();
  while (!director->hasEnded()) director->mainLoop();
  return 0;
}

}  // namespace engine
