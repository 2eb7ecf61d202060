// The SDL2 window under a virtual X server: title and size, a drawn frame, the mouse as a touch,
// Escape and Backspace as the back key, arrows as tilt, closing ending the program, the surface
// shown without OpenGL, and a lost display ending the program with its flushed settings intact.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "WindowReadback.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/ChildProcess.h"
#include "engine/testing/Harness.h"
#include "engine/testing/VirtualDisplay.h"
#include "engine/textures/Texture2D.h"
#include "engine/window/Window.h"

// SDL's desktop-bus helper keeps a buffer that D-Bus never frees; it is not ours to fix, so
// leak checking (in sanitizer builds) ignores allocations made inside libdbus only.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace engine {
namespace {

// One Xvfb for the suite, the display of every window the tests open. Xvfb is one of the
// project's packages, so a missing server fails the tests rather than skipping them.
testing::VirtualDisplay& sharedDisplay() {
  static testing::VirtualDisplay display;
  if (display.ready()) setenv("DISPLAY", display.name().c_str(), 1);
  return display;
}

void pushKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

TEST(WindowTest, ShowsFramesAndTurnsDesktopInputIntoEngineInput) {
  ASSERT_TRUE(sharedDisplay().ready()) << "Xvfb did not start (scripts/install-deps installs it)";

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

// A static scene puts nothing on the screen after its first frame (and what the display asks
// for when it uncovers the window); a small sprite that moves presents a small part of the
// window each frame; the display shows exactly the colours of the frame drawn in full.
TEST(WindowTest, PresentsOnlyWhatChangedDrawnStraightIntoTheWindowSurface) {
  ASSERT_TRUE(sharedDisplay().ready()) << "Xvfb did not start (scripts/install-deps installs it)";
  testing::HarnessOptions options;
  options.frameSize = {320, 240};
  testing::Harness harness(options);
  Window* window = Window::open(harness.director()->getOpenGLView());
  ASSERT_NE(window, nullptr);
  auto* sdl = static_cast<SDL_Window*>(window->nativeHandle());
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({41, 171, 44, 255}));
  std::vector<uint8_t> px(40 * 40 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(i % 251), px[i + 1] = 90, px[i + 2] = 200, px[i + 3] = 255;
  }
  auto* texture = new Texture2D();
  texture->initWithData(px.data(), 40, 40);
  texture->autorelease();
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setPosition(300, 300);
  sprite->setRotation(20);
  scene->addChild(sprite);
  harness.runScene(scene);
  harness.step(10);
  EXPECT_TRUE(window->drawsIntoWindowSurface());
  EXPECT_GE(window->framesPresented(), 1);
  EXPECT_LE(window->framesPresented(), 4) << "a static scene was presented frame after frame";

  const long settled = window->framesPresented();
  const long long settledPixels = window->pixelsPresented();
  harness.step(30);
  EXPECT_EQ(window->framesPresented(), settled);
  EXPECT_EQ(window->pixelsPresented(), settledPixels);

  long long pixels = window->pixelsPresented();
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("move " + std::to_string(i));
    sprite->setPosition(300.f + 13.f * i, 300.f + 4.f * i);
    harness.step();
    EXPECT_EQ(window->framesPresented(), settled + i);
    const long long presented = window->pixelsPresented() - pixels;
    pixels = window->pixelsPresented();
    EXPECT_GT(presented, 0);
    EXPECT_LT(presented, 320 * 240 / 10) << "more than the moving sprite was presented";
    RenderSurface full(320, 240);
    full.clear({0, 0, 0, 255});
    Renderer::renderScene(scene, full);
    std::vector<uint32_t> expected = full.copyPixels();
    for (uint32_t& word : expected) word &= 0xffffffu;
    EXPECT_TRUE(windowtest::shownPixels(sdl, 320, 240) == expected)
        << "the display differs from a full frame";
  }

  // A new size brings a new window surface: the next frame is presented whole, the frame then
  // scaled onto it, and still frames after it present nothing again.
  SDL_SetWindowSize(sdl, 400, 300);
  const long beforeResize = window->framesPresented();
  for (int i = 0; i < 60 && window->framesPresented() == beforeResize; ++i) {
    pixels = window->pixelsPresented();
    harness.step();
  }
  ASSERT_EQ(window->framesPresented(), beforeResize + 1) << "the new size was never presented";
  EXPECT_EQ(window->pixelsPresented() - pixels, 400 * 300);
  EXPECT_FALSE(window->drawsIntoWindowSurface()) << "the frame size no longer matches";
  harness.step(3);
  const long resized = window->framesPresented();
  harness.step(10);
  EXPECT_EQ(window->framesPresented(), resized);
  Window::close();
}

TEST(WindowTest, TheRightButtonOrCtrlDragsTwoFingersMirroredAroundTheCentre) {
  ASSERT_TRUE(sharedDisplay().ready()) << "Xvfb did not start (scripts/install-deps installs it)";
  testing::HarnessOptions options;
  options.frameSize = {320, 240};
  testing::Harness harness(options);
  ASSERT_NE(Window::open(harness.director()->getOpenGLView()), nullptr);

  // Every phase as "code:id@x,y" for each finger, in points (3.2 a pixel, y up).
  std::vector<std::string> phases;
  auto record = [&](const char* code) {
    return [&phases, code](const std::vector<Touch*>& touches, Event*) {
      std::string line = code;
      for (Touch* t : touches) {
        line += " " + std::to_string(t->getId()) + "@" +
                std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                std::to_string(static_cast<int>(t->getLocation().y));
      }
      phases.push_back(line);
    };
  };
  Scene* scene = Scene::create();
  auto* all = EventListenerTouchAllAtOnce::create();
  all->onTouchesBegan = record("began");
  all->onTouchesMoved = record("moved");
  all->onTouchesEnded = record("ended");
  harness.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, scene);
  harness.runScene(scene);

  struct Row {
    const char* name;
    Uint8 button;
    bool ctrl;
    std::vector<std::string> phases;
  };
  const Row rows[] = {
      {"left alone",
       SDL_BUTTON_LEFT,
       false,
       {"began 0@32,704", "moved 0@96,704", "ended 0@96,640"}},
      // The finger opposite (10, 20) in a 320 x 240 window stands at (310, 220).
      {"right",
       SDL_BUTTON_RIGHT,
       false,
       {"began 0@32,704 1@992,64", "moved 0@96,704 1@928,64", "ended 0@96,640 1@928,128"}},
      {"ctrl and left",
       SDL_BUTTON_LEFT,
       true,
       {"began 0@32,704 1@992,64", "moved 0@96,704 1@928,64", "ended 0@96,640 1@928,128"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    phases.clear();
    if (row.ctrl) pushKey(SDLK_LCTRL, true);
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20, row.button);
    if (row.ctrl) pushKey(SDLK_LCTRL, false);  // held at the press is what counts
    pushMouse(SDL_MOUSEMOTION, 30, 20);
    // Another button during the drag changes nothing.
    pushMouse(SDL_MOUSEBUTTONDOWN, 50, 50,
              row.button == SDL_BUTTON_LEFT ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
    pushMouse(SDL_MOUSEBUTTONUP, 30, 40, row.button);
    harness.step(2);
    EXPECT_EQ(phases, row.phases);
  }
  Window::close();
}

// The probe program on `display`, with its settings in `writable`, more arguments and changes to
// its environment.
std::unique_ptr<testing::ChildProcess> startProbe(
    const std::string& display, const std::string& writable, std::vector<std::string> args = {},
    std::vector<std::pair<std::string, std::string>> environment = {}) {
  args.insert(args.begin(), {VUMBO_WINDOW_PROBE, writable});
  environment.emplace_back("DISPLAY", display);
  return std::make_unique<testing::ChildProcess>(args, environment);
}

// When the X server goes, Xlib ends the program from inside a frame: it exits when a read finds
// the connection closed, or the SIGPIPE of a write ends it. Nothing may then wait on the dead
// connection or crash in the exit handlers: the program is gone within two seconds, and the
// settings it flushed are there as they were flushed.
TEST(WindowDisplayLossTest, LosingTheDisplayEndsTheProgramWithItsFlushedSettingsIntact) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/install-deps installs it)";
  testing::Harness harness;
  auto probe = startProbe(display.name(), harness.writablePath());
  ASSERT_TRUE(probe->started());
  const std::string line = probe->readLine(30000);
  ASSERT_EQ(line.rfind("ready", 0), 0u) << "the probe did not open its window: " << line;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a few frames on screen

  display.stop();
  ASSERT_TRUE(probe->waitFor(2000)) << "still running 2 s after its display went away";
  EXPECT_TRUE(probe->exited() || probe->signal() == SIGPIPE)
      << "ended by signal " << probe->signal();

  UserDefault* settings = UserDefault::getInstance();
  EXPECT_EQ(settings->getIntegerForKey("flushed", -1), 7);
  EXPECT_EQ(settings->getIntegerForKey("unflushed", -1), -1);
  EXPECT_FALSE(FileUtils::getInstance()->isFileExist(settings->getFilePath() + ".corrupt-1"));
}

struct SurfaceRow {
  const char* what;
  const char* environment;  // SDL_FRAMEBUFFER_ACCELERATION, or empty when unset
  const char* expected;     // the probe's line
};

class WindowSurfaceTest : public ::testing::TestWithParam<SurfaceRow> {};

// The frames are drawn in software; showing them through an OpenGL texture would start a
// software GL driver beside the renderer. Unless the environment chooses, the window surface goes
// to X11 directly, and SDL makes no renderer for the window. SDL chooses once per process, when
// its video starts, so each row runs the probe.
TEST_P(WindowSurfaceTest, TheSurfaceIsShownWithoutOpenGLUnlessTheEnvironmentChooses) {
  const SurfaceRow& row = GetParam();
  ASSERT_TRUE(sharedDisplay().ready()) << "Xvfb did not start (scripts/install-deps installs it)";
  testing::Harness harness;
  auto probe = startProbe(sharedDisplay().name(), harness.writablePath(), {"3"},
                          {{"SDL_FRAMEBUFFER_ACCELERATION", row.environment}});
  ASSERT_TRUE(probe->started());
  EXPECT_EQ(probe->readLine(30000), row.expected) << row.what;
  ASSERT_TRUE(probe->waitFor(30000)) << "the probe did not end after its frames";
  EXPECT_EQ(probe->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowSurfaceTest,
                         ::testing::Values(SurfaceRow{"unset", "", "ready x11\n"},
                                           SurfaceRow{"environment_on", "1", "ready renderer\n"},
                                           SurfaceRow{"environment_off", "0", "ready x11\n"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace engine
