#pragma once
// A premultiplied RGBA picture in memory that the renderer draws into: the pixels of a render
// target, a screenshot or a window frame. Points are pixels; (0, 0) is the lower-left corner.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Image;
namespace render {
class DeferredDraws;
}

class RenderSurface {
 public:
  // A transparent w x h surface; check isValid(), since sizes that are not positive or too large
  // (more than 16384 on a side) and failed allocations give an invalid one.
  RenderSurface(int width, int height);
  // A surface over pixels the caller owns and keeps valid while it lives, as they are:
  // premultiplied ARGB words (0xAARRGGBB, native-endian), rows top first, `stride` bytes apart
  // (a multiple of 4, at least 4 x width). Invalid for sizes or strides it cannot hold.
  RenderSurface(void* pixels, int width, int height, int stride);
  ~RenderSurface();
  RenderSurface(const RenderSurface&) = delete;
  RenderSurface& operator=(const RenderSurface&) = delete;

  bool isValid() const { return handle_ != nullptr; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }

  // Fills every pixel with `color` (straight colour, premultiplied on the way in).
  void clear(const Color4B& color);
  // The premultiplied pixel at column x and row y counted from the bottom (y up, as points are);
  // transparent black outside.
  Color4B getPixel(int x, int y) const;
  // A copy as an Image (premultiplied RGBA8888, rows top first).
  Image toImage() const;
  // A copy of the pixels in the library's layout (premultiplied ARGB32 words, rows top first,
  // no padding): the quickest copy there is, for saves that convert it elsewhere.
  std::vector<uint32_t> copyPixels() const;

  // Counts changes, so pictures cached from this surface can tell when they are stale.
  uint64_t getVersion() const { return version_; }
  void markChanged() { ++version_; }
  // Unique over the run, unlike the address, for the same caches.
  uint64_t getUniqueId() const { return id_; }

  // The renderer queues some drawing for its stripe threads; every reader above finishes it
  // first, and so must anyone who reads the pixels through nativeHandle().
  void finishDrawing() const;
  render::DeferredDraws& deferredDraws() const { return *deferred_; }

  // The library surface behind it, for the renderer and the window only (a cairo_surface_t*).
  void* nativeHandle() const { return handle_; }

 private:
  // Takes a new library surface (a cairo_surface_t*), unless it failed.
  void adopt(void* handle, int width, int height);

  int width_ = 0;
  int height_ = 0;
  mutable uint64_t version_ = 0;
  uint64_t id_ = 0;
  void* handle_ = nullptr;
  std::unique_ptr<render::DeferredDraws> deferred_;
};

}  // namespace engine
