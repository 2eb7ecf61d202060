// The SDL2 window under a virtual X server: title and size, a drawn frame, the mouse as a touch,
// Escape and Backspace as the back key, arrows as tilt, and closing ending the program. Skipped
// when Xvfb is not installed.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/Harness.h"
#include "engine/window/Window.h"

// SDL's desktop-bus helper keeps a buffer that D-Bus never frees; it is not ours to fix, so
// leak checking (in sanitizer builds) ignores allocations made inside libdbus only.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace engine {
namespace {

// One Xvfb for the suite, on the first free display number.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int n = 91; n < 120 && pid_ <= 0; ++n) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      struct stat st;
      if (stat(socket.c_str(), &st) == 0 || stat(lock.c_str(), &st) == 0) continue;
      std::string display = ":" + std::to_string(n);
      pid_t pid = fork();
      if (pid == 0) {
        execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "640x480x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      if (stat(socket.c_str(), &st) == 0) {
        pid_ = pid;
        setenv("DISPLAY", display.c_str(), 1);
      } else {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

void pushKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

void pushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

TEST(WindowTest, ShowsFramesAndTurnsDesktopInputIntoEngineInput) {
  static VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "Xvfb is not available";

  testing::HarnessOptions options;
  options.frameSize = {320, 240};
  testing::Harness harness(options);
  GLView* view = harness.director()->getOpenGLView();
  ASSERT_NE(view, nullptr);
  view->setViewName("Vumbo Box");
  Window* window = Window::open(view);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(view->hasWindow());
  auto* sdl = static_cast<SDL_Window*>(window->nativeHandle());
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Vumbo Box");
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);

  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({41, 171, 44, 255}));
  std::vector<std::pair<EventTouch::EventCode, Vec2>> touches;
  std::vector<int> keys;
  std::vector<Acceleration> tilts;
  auto* touch = EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [&](Touch* t, Event*) {
    touches.push_back({EventTouch::EventCode::BEGAN, t->getLocation()});
    return true;
  };
  touch->onTouchMoved = [&](Touch* t, Event*) {
    touches.push_back({EventTouch::EventCode::MOVED, t->getLocation()});
  };
  touch->onTouchEnded = [&](Touch* t, Event*) {
    touches.push_back({EventTouch::EventCode::ENDED, t->getLocation()});
  };
  auto* keyboard = EventListenerKeyboard::create();
  keyboard->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
    keys.push_back(static_cast<int>(code));
  };
  auto* tilt =
      EventListenerAcceleration::create([&](Acceleration* a, Event*) { tilts.push_back(*a); });
  harness.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
  harness.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, scene);
  harness.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tilt, scene);
  harness.runScene(scene);

  const long before = window->framesPresented();
  harness.step(2);
  EXPECT_GE(window->framesPresented(), before + 2);
  SDL_Surface* screen = SDL_GetWindowSurface(sdl);
  ASSERT_NE(screen, nullptr);
  SDL_LockSurface(screen);
  Uint32 px = static_cast<Uint32*>(screen->pixels)[(h / 2) * (screen->pitch / 4) + w / 2];
  SDL_UnlockSurface(screen);
  Uint8 r, g, b;
  SDL_GetRGB(px, screen->format, &r, &g, &b);
  EXPECT_EQ(r, 41);
  EXPECT_EQ(g, 171);
  EXPECT_EQ(b, 44);

  // Window pixels are y down; points are y up, and the 240-pixel frame shows the 768-point
  // design height, 3.2 points a pixel.
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  pushMouse(SDL_MOUSEMOTION, 30, 20);
  pushMouse(SDL_MOUSEBUTTONUP, 30, 40);
  harness.step(2);
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[0].first, EventTouch::EventCode::BEGAN);
  EXPECT_EQ(touches[0].second, Vec2(32, 704));
  EXPECT_EQ(touches[1].second, Vec2(96, 704));
  EXPECT_EQ(touches[2].first, EventTouch::EventCode::ENDED);
  EXPECT_EQ(touches[2].second, Vec2(96, 640));

  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
    pushKey(k, true);
    pushKey(k, false);
  }
  pushKey(SDLK_a, false);  // other keys are not the back key
  harness.step(2);
  EXPECT_EQ(keys, (std::vector<int>{6, 6}));

  Device::setAccelerometerEnabled(true);
  pushKey(SDLK_LEFT, true);
  pushKey(SDLK_UP, true);
  harness.step(2);
  ASSERT_FALSE(tilts.empty());
  EXPECT_LT(tilts.back().x, 0.0);
  EXPECT_GT(tilts.back().y, 0.0);
  pushKey(SDLK_LEFT, false);
  pushKey(SDLK_UP, false);
  harness.step(2);
  EXPECT_EQ(tilts.back().x, 0.0);
  EXPECT_EQ(tilts.back().y, 0.0);
  Device::setAccelerometerEnabled(false);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  harness.step(1);
  EXPECT_TRUE(harness.director()->isEndRequested());
  Window::close();
  EXPECT_EQ(Window::current(), nullptr);
  EXPECT_FALSE(view->hasWindow());
}

}  // namespace
}  // namespace engine
