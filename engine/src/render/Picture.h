#pragma once
// A premultiplied ARGB32 picture made ready for drawing (a texture converted, tinted or faded, or
// a label's raster). It is shared by every drawing session that shows it and read by the stripe
// threads, so once made its pixels never change.

#include <cairo.h>
#include <pixman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "StampRasterizer.h"

namespace engine::render {

class Picture {
 public:
  // The most stripe threads that ever draw at once.
  static constexpr int kMaxThreads = 8;

  // A transparent w x h picture (both positive).
  Picture(int width, int height);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Unique over the run, so caches can key on it without fearing a reused address.
  uint64_t id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_ * 4; }
  uint32_t* pixels() { return pixels_.data(); }
  const uint32_t* pixels() const { return pixels_.data(); }
  // Memory held, for the caches' budgets.
  size_t bytes() const { return pixels_.size() * 4 + paddedBytes_; }

  // A cairo surface over the pixels; main thread only.
  cairo_surface_t* cairoSurface();
  // A pixman image over the pixels for stripe thread `slot`; only that thread may use it.
  pixman_image_t* pixmanImage(int slot) const;
  // The rectangle padded for the stamp rasterizer, made on first use; main thread only.
  std::shared_ptr<const StampRasterizer::Padded> padded(int x, int y, int w, int h);
  // Whether every pixel of the rectangle is fully opaque, worked out on first use; main thread
  // only.
  bool opaque(int x, int y, int w, int h);
  // Whether every pixel of the rectangle is fully transparent (drawing it changes nothing);
  // main thread only.
  bool transparent(int x, int y, int w, int h);

 private:
  uint64_t id_;
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  cairo_surface_t* cairo_ = nullptr;
  // Each slot is written only by its own thread, so the array needs no lock.
  mutable std::array<pixman_image_t*, kMaxThreads> pixman_{};
  std::map<std::tuple<int, int, int, int>, std::shared_ptr<const StampRasterizer::Padded>> padded_;
  size_t paddedBytes_ = 0;
  std::map<std::tuple<int, int, int, int>, bool> opaque_;
  // Per block of kBlock x kBlock pixels: 1 when all of it is transparent, made on first use.
  static constexpr int kBlock = 8;
  std::vector<uint8_t> clearBlocks_;
};

// A fresh id for a picture source (a texture, a render surface, a picture); never 0.
uint64_t newPictureSourceId();

}  // namespace engine::render
