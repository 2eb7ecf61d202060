#pragma once
// libpng's error and warning hooks, shared by the decoder and the encoder: an error keeps its
// message and leaves through longjmp, a warning is dropped.

#include <png.h>

#include <cstdio>

namespace engine {

struct PngErrorState {
  char message[256] = "";
};

inline void onPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  if (state != nullptr) std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

inline void onPngWarning(png_structp, png_const_charp) {}

}  // namespace engine
