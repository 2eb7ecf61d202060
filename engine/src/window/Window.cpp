#include "engine/window/Window.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/InputEvent.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// The back key of the platform (EventKeyboard::KeyCode::KEY_BACK).
constexpr int kBackKey = 6;
// How far one held arrow key tilts the device, in g.
constexpr double kTilt = 0.5;

// A plain pointer, not a static object: a static's destructor would run from the exit handlers,
// and when Xlib ends the program because the display is gone, SDL calls made there wait on the
// dead connection for ever. The window goes only through close().
Window*& instance() {
  static Window* window = nullptr;
  return window;
}
}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  GLView* view = nullptr;
  // The frame as last drawn: the window surface's own pixels where their layout is the
  // renderer's, else a picture of the view's frame size copied onto the window surface.
  std::unique_ptr<RenderSurface> frame;
  FrameDamage damage;
  // The window surface the frame was set up for; a new one (after a resize) starts over.
  SDL_Surface* screen = nullptr;
  void* screenPixels = nullptr;
  int screenW = 0, screenH = 0;
  bool direct = false;
  // The whole window goes to the screen at the next frame (it was uncovered, or is new).
  bool presentWhole = true;
  // The rectangles a frame presents, kept so that frames do not allocate them anew.
  std::vector<SDL_Rect> rects;
  // The mouse button that is dragging (0 for none) and whether it moves one finger or two.
  Uint8 dragButton = 0;
  bool twoFingers = false;
  bool ctrl = false;
  bool left = false, right = false, up = false, down = false;
  bool closed = false;

  Vec2 toPoint(float x, float y) const { return view->convertFramePixelToPoint(Vec2(x, y)); }
  // Finger 0 under the mouse; in a two-finger drag, finger 1 mirrored around the window's centre,
  // so that dragging away from the centre spreads them and dragging towards it pinches.
  void queueTouches(InputEvent::Kind kind, int x, int y) {
    InputEvent e;
    e.kind = kind;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    e.touches.push_back({0, toPoint(fx, fy)});
    if (twoFingers) {
      const Size frame = view->getFrameSize();
      e.touches.push_back({1, toPoint(frame.width - fx, frame.height - fy)});
    }
    Director::getInstance()->queueInput(std::move(e));
  }
  void press(Uint8 button, int x, int y) {
    if (dragButton != 0 || (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT)) return;
    dragButton = button;
    twoFingers = button == SDL_BUTTON_RIGHT || ctrl || (SDL_GetModState() & KMOD_CTRL) != 0;
    queueTouches(InputEvent::Kind::TOUCH_BEGAN, x, y);
  }
  void release(Uint8 button, int x, int y) {
    if (button != dragButton) return;
    queueTouches(InputEvent::Kind::TOUCH_ENDED, x, y);
    dragButton = 0;
    twoFingers = false;
  }
  // Draws straight into the window surface when it holds 32-bit words laid out as the
  // renderer's (ARGB, or XRGB whose top byte the display ignores), at the view's frame size;
  // otherwise into a picture of its own.
  void useScreen(SDL_Surface* s) {
    if (s == screen && s->pixels == screenPixels && s->w == screenW && s->h == screenH && frame) {
      return;
    }
    screen = s;
    screenPixels = s->pixels;
    screenW = s->w;
    screenH = s->h;
    const Size size = view->getFrameSize();
    const int w = std::max(1, static_cast<int>(size.width));
    const int h = std::max(1, static_cast<int>(size.height));
    const Uint32 format = s->format->format;
    direct = (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) &&
             !SDL_MUSTLOCK(s) && s->pixels != nullptr && s->w == w && s->h == h;
    frame.reset();
    if (direct) {
      frame = std::make_unique<RenderSurface>(s->pixels, w, h, s->pitch);
      direct = frame->isValid();
    }
    if (!direct) frame = std::make_unique<RenderSurface>(w, h);
    damage.invalidate();
    presentWhole = true;
  }
  void queueKey(bool pressed) {
    InputEvent e;
    e.kind = pressed ? InputEvent::Kind::KEY_PRESSED : InputEvent::Kind::KEY_RELEASED;
    e.keyCode = kBackKey;
    Director::getInstance()->queueInput(std::move(e));
  }
  // The held arrows as a reading: the device tilts towards them, gravity pulls along -z.
  void queueTilt() {
    Director* d = Director::getInstance();
    InputEvent e;
    e.kind = InputEvent::Kind::ACCELERATION;
    e.acceleration.x = kTilt * ((right ? 1 : 0) - (left ? 1 : 0));
    e.acceleration.y = kTilt * ((up ? 1 : 0) - (down ? 1 : 0));
    double rest = 1.0 - e.acceleration.x * e.acceleration.x - e.acceleration.y * e.acceleration.y;
    e.acceleration.z = -std::sqrt(std::fmax(0.0, rest));
    e.acceleration.timestamp = static_cast<double>(d->getTotalFrames()) * d->getAnimationInterval();
    d->queueInput(std::move(e));
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  // SDL's video stays initialised for the rest of the process (a later open reuses it): shutting
  // it down unloads the display libraries while they still own memory, which then shows up as
  // leaks in checked builds.
}

Window* Window::current() {
  return instance();
}

Window* Window::open(GLView* view) {
  if (instance()) return instance();
  if (view == nullptr) {
    log("Window::open: no view");
    return nullptr;
  }
  SDL_SetMainReady();
  // Frames are drawn in software, so the window surface is shown through X11 (shared memory)
  // rather than an OpenGL texture, which would start a software GL driver with dozens of threads.
  // The lowest priority leaves the choice to SDL_FRAMEBUFFER_ACCELERATION when that is set.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("Window::open: no display (%s); staying headless", SDL_GetError());
    return nullptr;
  }
  const Size size = view->getFrameSize();
  const int w = std::max(1, static_cast<int>(size.width));
  const int h = std::max(1, static_cast<int>(size.height));
  std::unique_ptr<Window> win(new Window());
  win->impl_->view = view;
  win->impl_->window = SDL_CreateWindow(view->getViewName().c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  // The frame the window falls back on; present() draws into the window surface instead when
  // its layout allows.
  win->impl_->frame = std::make_unique<RenderSurface>(w, h);
  if (win->impl_->window == nullptr || !win->impl_->frame->isValid()) {
    log("Window::open: cannot open a %dx%d window (%s)", w, h, SDL_GetError());
    return nullptr;  // the destructor closes what was opened
  }
  view->retain();
  view->setHasWindow(true);
  instance() = win.release();
  Director::getInstance()->setDrawHook([](Scene* scene) {
    Window* w = Window::current();
    if (w == nullptr) return;
    w->present(scene);
    w->pumpEvents();
  });
  return instance();
}

void Window::close() {
  Window* window = instance();
  if (window == nullptr) return;
  GLView* view = window->impl_->view;
  if (Director* d = Director::peekInstance()) d->setDrawHook(nullptr);
  instance() = nullptr;
  delete window;
  if (view != nullptr) {
    view->setHasWindow(false);
    view->release();
  }
}

void* Window::nativeHandle() const {
  return impl_->window;
}

bool Window::drawsIntoWindowSurface() const {
  return impl_->direct && impl_->frame != nullptr;
}

void Window::present(Scene* scene) {
  Impl& im = *impl_;
  SDL_Surface* screen = SDL_GetWindowSurface(im.window);
  if (screen == nullptr) return;
  im.useScreen(screen);
  RenderSurface& frame = *im.frame;
  // Only what changed since the last frame is cleared and drawn, onto the frame kept from it.
  Renderer::redrawScene(scene, frame, Color4B(0, 0, 0, 255), im.damage);
  const std::vector<FrameDamage::Box>& boxes = im.damage.boxes();
  if (boxes.empty() && !im.presentWhole) return;  // nothing changed: nothing is presented
  std::vector<SDL_Rect>& rects = im.rects;
  rects.clear();
  for (const FrameDamage::Box& b : boxes) rects.push_back({b.x, b.y, b.width, b.height});
  const bool scaled = frame.getWidth() != screen->w || frame.getHeight() != screen->h;
  if (!im.direct) {
    // cairo's ARGB32 is SDL's ARGB8888 (both native-endian words); opaque after the black clear.
    auto* pixels = static_cast<cairo_surface_t*>(frame.nativeHandle());
    cairo_surface_flush(pixels);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(pixels), frame.getWidth(), frame.getHeight(), 32,
        cairo_image_surface_get_stride(pixels), SDL_PIXELFORMAT_ARGB8888);
    if (src == nullptr) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    if (scaled) {
      SDL_BlitScaled(src, nullptr, screen, nullptr);
    } else if (im.presentWhole) {
      SDL_BlitSurface(src, nullptr, screen, nullptr);
    } else {
      for (SDL_Rect r : rects) {
        SDL_Rect to = r;
        SDL_BlitSurface(src, &r, screen, &to);
      }
    }
    SDL_FreeSurface(src);
  }
  if (im.presentWhole || scaled) {
    SDL_UpdateWindowSurface(im.window);
    pixelsPresented_ += static_cast<long long>(screen->w) * screen->h;
  } else {
    SDL_UpdateWindowSurfaceRects(im.window, rects.data(), static_cast<int>(rects.size()));
    for (const SDL_Rect& r : rects) pixelsPresented_ += static_cast<long long>(r.w) * r.h;
  }
  im.presentWhole = false;
  ++framesPresented_;
}

bool Window::pumpEvents() {
  Impl& im = *impl_;
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) {
    switch (ev.type) {
      case SDL_QUIT:
        im.closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) im.closed = true;
        // An uncovered window shows the kept frame again, whole; a new size means a new
        // window surface, and the next frame starts over on it.
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) im.presentWhole = true;
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) im.screen = nullptr;
        break;
      case SDL_MOUSEBUTTONDOWN:
        im.press(ev.button.button, ev.button.x, ev.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (im.dragButton != 0) {
          im.queueTouches(InputEvent::Kind::TOUCH_MOVED, ev.motion.x, ev.motion.y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        im.release(ev.button.button, ev.button.x, ev.button.y);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool pressed = ev.type == SDL_KEYDOWN;
        switch (ev.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_BACKSPACE:
          case SDLK_AC_BACK:
            if (!ev.key.repeat) im.queueKey(pressed);
            break;
          case SDLK_LEFT:
            im.left = pressed;
            break;
          case SDLK_RIGHT:
            im.right = pressed;
            break;
          case SDLK_UP:
            im.up = pressed;
            break;
          case SDLK_DOWN:
            im.down = pressed;
            break;
          case SDLK_LCTRL:
          case SDLK_RCTRL:
            im.ctrl = pressed;
            break;
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
  }
  // A device reports its tilt continuously while the app listens.
  if (Device::isAccelerometerEnabled()) im.queueTilt();
  if (im.closed) Director::getInstance()->end();
  return !im.closed;
}

void Window::runLoop(double maxSeconds) {
  Director* director = Director::getInstance();
  const double interval = director->getAnimationInterval();
  const long limit = maxSeconds > 0 ? static_cast<long>(std::ceil(maxSeconds / interval)) : -1;
  Uint64 next = SDL_GetPerformanceCounter();
  const auto step =
      static_cast<Uint64>(interval * static_cast<double>(SDL_GetPerformanceFrequency()));
  for (long i = 0; (limit < 0 || i < limit) && !director->hasEnded(); ++i) {
    director->mainLoop();
    next += step;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now < next) {
      SDL_Delay(static_cast<Uint32>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
    } else {
      next = now;  // late frames are not made up for
    }
  }
}

}  // namespace engine
