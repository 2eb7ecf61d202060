#include "app/DesktopRunner.h"

#include <cmath>

#include "app/StartHook.h"
#include "core/JavaBridge.h"
#include "core/Management.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

int DesktopRunner::run(const RunOptions& options) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  if (!options.writable.empty()) files->setWritablePath(options.writable);
  Management::setCloudConfigPath(options.cloudConfig);

  // On a device the Java side loads the library and hands over its environment; here the
  // embedded JVM plays that part.
  JNIEnv* env = JavaBridge::getEnv();
  JavaBridge::setActivityStoragePath(files->getWritablePath());
  vumboStartHook(env);

  engine::Application* app = engine::Application::getInstance();
  if (!app || !app->launch()) return 1;

  if (options.window) {
    engine::log("vumbo: no window support in this build; running headless");
  }
  // Headless frames run as fast as they can: the loop's clock is the fixed 1/60 s step, so the
  // run is the same whatever the machine's speed.
  engine::Director* director = engine::Director::getInstance();
  auto frames = static_cast<long>(std::llround(options.seconds / director->getAnimationInterval()));
  for (long i = 0; i < frames && !director->hasEnded(); ++i) director->mainLoop();

  if (!options.screenshot.empty()) {
    engine::log("vumbo: screenshots are not available in this build; %s not written",
                options.screenshot.c_str());
  }
  return 0;
}
