/*
 * Builds the resource folder the engine tests load from, and gives each test a new harness with
 * the shared application state reset. The folder is made once per process, when the default
 * harness options first ask for it, and is deleted at process exit. The fixture's constructor
 * creates the harness first and then clears what an earlier test in the same process may have left
 * in the singletons.
 */
#include "CoreTestSupport.h"

#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "core/popup_flag.h"
#include "engine/textures/Image.h"

namespace coretest {

void writePicture(const std::string& path, int w, int h) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Each pixel takes four bytes, all 200, so a 4 x 4 picture needs 64 bytes. Widening w first
  // makes the whole product a size_t calculation.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
  engine::Image image;
  image.initWithRawData(rgba.data(), w, h, true);
  image.saveToFile(path);
}

const std::string& resourceDir() {
  // The initialiser runs once, on the first call, and later calls return the same string. The
  // process id keeps test processes running side by side out of each other's folders, and the
  // trailing slash lets names be appended directly.
  static const std::string dir = [] {
    std::string d =
        (std::filesystem::temp_directory_path() / ("vumbo-core-res-" + std::to_string(::getpid())))
            .string() +
        "/";
    struct Picture {
      const char* name;
      int w, h;
    };
    for (const Picture& p :
         {Picture{"img/dummy/blank.png", 4, 4}, Picture{"img/popup/popup_bg.png", 600, 400},
          Picture{"img/popup/popup_2.png", 560, 300},
          Picture{"img/popup/popup_airplanemode.png", 300, 200},
          Picture{"img/popup/btn_yes.png", 200, 80}, Picture{"img/popup/btn_no.png", 200, 80},
          Picture{"img/btn/btn_down.png", 100, 60}, Picture{"img/btn/btn_close.png", 80, 80},
          Picture{"img/award/Award3_0.png", 400, 300}, Picture{"img/award/Award3_1.png", 400, 300},
          Picture{"img/award/Award10_0.png", 400, 300}}) {
      writePicture(d + p.name, p.w, p.h);
    }
    {
      // An ofstream does not create missing folders, so this has to come before the write.
      std::filesystem::create_directories(d + "lwf/quindlemar_logo_line");
      std::ofstream(d + "lwf/quindlemar_logo_line/quindlemar_logo_line.lwf")
          << R"({"width": 600, "height": 300, "frameRate": 30, "frames": 75})";
    }
    // Creates flags 0 to 95; number 96 and above stay missing.
    for (int n = 0; n < 96; ++n) {
      writePicture(d + "img/flag/icon_flag_" + std::to_string(n) + ".png", 80, 60);
    }
    // Every test runs in a process of its own; each removes its folder when it ends.
    static const std::string* kept = new std::string(d);
    // atexit takes a plain function pointer, so the lambda cannot capture the path and reads it
    // through the static pointer. That string is never deleted, so it is still valid while exit
    // handlers and static destructors run.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*kept, ec);
    });
    return d;
  }();
  return dir;
}

// Static because it serves as the constructor's default argument, evaluated before any fixture
// object exists. Derived fixtures can start from these options and change single fields.
engine::testing::HarnessOptions CoreTest::defaultOptions() {
  engine::testing::HarnessOptions o;
  o.resourceDir = resourceDir();
  return o;
}

CoreTest::CoreTest(engine::testing::HarnessOptions options)
    : harness_(std::make_unique<engine::testing::Harness>(options)) {
  Management::sharedManagement()->resetForTest();
  ScreenRoute::uninstallAll();
  popup_flag::setEditorResetNation(nullptr);
}

engine::Scene* CoreTest::runEmptyScene() {
  engine::Scene* scene = engine::Scene::create();
  h().runScene(scene);
  return scene;
}

// Only the first argument is kept, and a call without arguments ends in "()", as in
// "pauseBackgroundMusic()".
std::vector<std::string> CoreTest::audio() const {
  std::vector<std::string> out;
  for (const auto& c : harness_->audioCalls()) {
    out.push_back(c.name + "(" + (c.args.empty() ? "" : c.args[0]) + ")");
  }
  return out;
}

}  // namespace coretest
