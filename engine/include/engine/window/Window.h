#pragma once
// A real desktop window for the GL view (SDL2), opened only on request; headless is the default.
// The window is titled by the view's name and sized by its frame size. Each frame the director's
// draw hook draws the running scene into it and then reads its events for the next frame: the
// left mouse button is touch 0; the right button, or the left one with Ctrl held, drags two
// touches (0 under the mouse, 1 mirrored around the window's centre) for pinching by hand;
// Escape and Backspace are the back key (6), the arrow keys tilt the accelerometer, and closing
// the window ends the program.

#include <memory>

namespace engine {

class GLView;
class Scene;

class Window {
 public:
  // Opens the window and installs the draw hook; null (and a log line) when no display can be
  // used. Only one window exists; a second open returns the first. The surface goes to X11
  // directly, not through an OpenGL texture, unless SDL_FRAMEBUFFER_ACCELERATION says otherwise.
  static Window* open(GLView* view);
  // The open window, or null.
  static Window* current();
  // Closes the window and removes the draw hook; the view goes back to headless. Call it before
  // the program returns: nothing closes the window at exit, because when the display is lost,
  // Xlib ends the program and SDL calls made by exit handlers would wait on the dead connection.
  static void close();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Draws `scene` into the window (the draw hook does this every frame): only what changed
  // since the last frame is drawn, straight into the window surface where its layout allows,
  // and only the changed rectangles are presented; a frame without change presents nothing.
  // The first frame, a new window surface (a resize) and an uncovered window present it whole.
  void present(Scene* scene);
  // Moves the window's pending events into the director's input queue. Returns false once the
  // window has been closed by the user, which also ends the director.
  bool pumpEvents();
  // Runs the director's frames, paced at its animation interval, until the program ends or
  // `maxSeconds` of frames have run (0: no limit). Pacing only waits; game time stays the
  // fixed step.
  static void runLoop(double maxSeconds = 0);

  // Frames that put anything on the screen, and the window pixels they updated, for tests.
  long framesPresented() const { return framesPresented_; }
  long long pixelsPresented() const { return pixelsPresented_; }
  // Whether frames are drawn straight into the window surface, for tests.
  bool drawsIntoWindowSurface() const;
  // The SDL_Window*, for tests and tools.
  void* nativeHandle() const;

 private:
  Window();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  long framesPresented_ = 0;
  long long pixelsPresented_ = 0;
};

}  // namespace engine
