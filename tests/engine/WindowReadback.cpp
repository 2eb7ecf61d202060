/*
 * Asks SDL for the window's native X11 handles, then copies its pixels from the server through
 * Xlib.
 */
#include "WindowReadback.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
// Xlib last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace engine::windowtest {

std::vector<uint32_t> shownPixels(void* sdlWindow, int width, int height) {
  std::vector<uint32_t> out;
  SDL_SysWMinfo info;
  // SDL checks this version before filling the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return out;
  }
  Display* display = info.info.x11.display;
  // Waits until the server has handled the requests already queued on this connection, so the copy
  // includes their drawing.
  XSync(display, False);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  out.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Keeps the low 24 bits: 0xff102030 becomes 0x102030.
      out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
    }
  }
  XDestroyImage(image);
  return out;
}

}  // namespace engine::windowtest
