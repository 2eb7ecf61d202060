#include "app/DesktopRunner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "app/StartHook.h"
#include "core/JavaBridge.h"
#include "core/LoadingScene.h"
#include "core/Management.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "frame/StoryPageRoute.h"
#include "frame/page_main.h"

std::string DesktopRunner::newestDrawing(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return "";
  std::string best;
  fs::file_time_type bestTime{};
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    const std::string suffix = "_s.png";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    if (!entry.is_regular_file(ec)) continue;
    const fs::file_time_type t = entry.last_write_time(ec);
    if (ec) continue;
    if (best.empty() || t > bestTime || (t == bestTime && name > best)) {
      best = name;
      bestTime = t;
    }
  }
  return best;
}

int DesktopRunner::run(const RunOptions& options) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  if (!options.writable.empty()) files->setWritablePath(options.writable);
  // The app's pictures, sounds and animations: the resource folder the build generates.
  files->setSearchPaths({VUMBO_RESOURCE_DIR});
  Management::setCloudConfigPath(options.cloudConfig);

  // On a device the Java side loads the library and hands over its environment; here the
  // embedded JVM plays that part.
  JNIEnv* env = JavaBridge::getEnv();
  JavaBridge::setActivityStoragePath(files->getWritablePath());
  vumboStartHook(env);

  engine::Application* app = engine::Application::getInstance();
  if (!app || !app->launch()) return 1;

  engine::Director* director = engine::Director::getInstance();
  if (options.drawPage >= 0) {
    // A short cut past the logo and title to the drawing page, as the page list would open it.
    Management* management = Management::sharedManagement();
    management->openMode = 0;
    management->pageIdx = options.drawPage;
    director->replaceScene(LoadingScene<page_main>::scene());
  } else if (options.storyPage >= 1) {
    // A short cut to a story page in story mode, with the newest saved drawing or none, so a
    // page can be looked at without drawing first.
    Management* management = Management::sharedManagement();
    management->openMode = 0;
    management->pageIdx = options.storyPage;
    management->albumFileName = newestDrawing(files->getWritablePath() + "my/");
    engine::log("vumbo: opening story page %d with drawing \"%s\"", options.storyPage,
                management->albumFileName.c_str());
    if (engine::Scene* bridge = StoryPageRoute::bridgeScene(options.storyPage)) {
      director->replaceScene(bridge);
    }
  }
  if (options.window) {
    if (engine::Window::open(director->getOpenGLView())) {
      // Paced at the frame interval until the window is closed; game time stays the fixed step.
      engine::Window::runLoop(0);
      // Before main returns: nothing closes the window at exit.
      engine::Window::close();
      return 0;
    }
    engine::log("vumbo: no window could be opened; running headless");
  }
  // The loop's clock is the fixed 1/60 s step. Frames are still paced at that rate in real
  // time: cloud answers arrive in real time, and a run that raced through its frames would end
  // before the title scene's sign-in could ever be answered.
  const double interval = director->getAnimationInterval();
  auto frames = static_cast<long>(std::llround(options.seconds / interval));
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames && !director->hasEnded(); ++i) {
    director->mainLoop();
    std::this_thread::sleep_until(start + std::chrono::duration<double>(interval * (i + 1)));
  }

  if (!options.screenshot.empty()) {
    std::string path = std::filesystem::absolute(options.screenshot).string();
    if (!engine::Renderer::saveScreenshot(director->getRunningScene(), path)) return 1;
    engine::log("vumbo: screenshot written to %s", path.c_str());
  }
  return 0;
}
