#pragma once
// What the display shows of a window, read back from the X server, for the window tests: a
// frame only counts as presented when it reached the server, not just the window surface.

#include <cstdint>
#include <vector>

namespace engine::windowtest {

// The window's pixels as the server holds them, 0x00RRGGBB, rows top first; empty when the
// window is not on an X11 display.
std::vector<uint32_t> shownPixels(void* sdlWindow, int width, int height);

}  // namespace engine::windowtest
