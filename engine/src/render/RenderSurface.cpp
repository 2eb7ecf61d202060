/*
 * Keeps an ARGB32 cairo image that renderers draw into, and fills it or reads it back. Drawing may
 * still wait in the deferred queue, so code that touches the memory first runs finishDrawing(),
 * then flushes cairo, and only then takes the data pointer. The id and version together name the
 * present pixels for PictureCache, so the version has to move when they change. When no image
 * could be made the handle stays null, and reads give empty results.
 */
#include "engine/render/RenderSurface.h"

#include <cairo.h>

#include <cstring>
#include <vector>

#include "DeferredDraws.h"
#include "Picture.h"
#include "PictureCache.h"
#include "engine/textures/Image.h"

namespace engine {

namespace {
constexpr int kMaxSide = 16384;

cairo_surface_t* asCairo(void* handle) {
  return static_cast<cairo_surface_t*>(handle);
}
}  // namespace

RenderSurface::RenderSurface(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  // cairo hands out zeroed pixels, which is transparent black.
  adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), width, height);
}

RenderSurface::RenderSurface(void* pixels, int width, int height, int stride) {
  // Rows are accessed as 32-bit words, hence a stride in whole words that holds a full row: a
  // width of 100 needs at least 400 bytes. The memory remains the caller's and must outlive this
  // surface, as cairo neither copies nor frees it.
  if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      stride % 4 != 0 || stride < width * 4) {
    return;
  }
  adopt(cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                            CAIRO_FORMAT_ARGB32, width, height, stride),
        width, height);
}

void RenderSurface::adopt(void* handle, int width, int height) {
  auto* s = asCairo(handle);
  // cairo reports failure through an error surface rather than a null pointer, so the status
  // decides. Members are set only after it passes, which leaves a failed surface without a handle.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  width_ = width;
  height_ = height;
  handle_ = s;
  id_ = render::newPictureSourceId();
  deferred_ = std::make_unique<render::DeferredDraws>(s);
}

RenderSurface::~RenderSurface() {
  if (handle_ == nullptr) return;
  // Tinted copies of this surface can never be asked for again.
  render::PictureCache::instance().forget(id_);
  // The queue was built on the cairo surface, so it goes first; left to member destruction, it
  // would outlive the surface.
  deferred_.reset();
  cairo_surface_destroy(asCairo(handle_));
}

void RenderSurface::finishDrawing() const {
  // Const because the readers need it too. The version moves only when flush() reports true, so
  // tinted copies cached from unchanged pixels stay usable.
  if (deferred_ && deferred_->flush()) ++version_;
}

void RenderSurface::clear(const Color4B& color) {
  if (handle_ == nullptr) return;
  // Draws queued earlier must land before the fill; left in the queue, they would later appear on
  // top of it.
  finishDrawing();
  cairo_surface_t* s = asCairo(handle_);
  cairo_surface_flush(s);
  Color4B p = Image::premultiply(color);
  // Alpha is in the top byte: straight red 255 at alpha 128 premultiplies to 128 and is stored as
  // 0x80800000.
  uint32_t v = (uint32_t{p.a} << 24) | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width_; ++x) row[x] = v;
  }
  // The pixels were written behind cairo's back, so it must be told to drop anything it holds
  // about them.
  cairo_surface_mark_dirty(s);
  markChanged();
}

Color4B RenderSurface::getPixel(int x, int y) const {
  if (handle_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  finishDrawing();
  cairo_surface_t* s = asCairo(handle_);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Here y counts up from the bottom while rows are stored top first: at height 100, y = 0 reads
  // row 99. The colour comes back premultiplied, as stored.
  int row = height_ - 1 - y;
  uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride)[x];
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 24)};
}

Image RenderSurface::toImage() const {
  Image image;
  if (handle_ == nullptr) return image;
  finishDrawing();
  cairo_surface_t* s = asCairo(handle_);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
  // Only the byte order changes, from ARGB words to R, G, B, A bytes; rows stay top first and
  // colours premultiplied.
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width_ * 4;
    for (int x = 0; x < width_; ++x) {
      uint32_t v = row[x];
      out[4 * x + 0] = static_cast<uint8_t>(v >> 16);
      out[4 * x + 1] = static_cast<uint8_t>(v >> 8);
      out[4 * x + 2] = static_cast<uint8_t>(v);
      out[4 * x + 3] = static_cast<uint8_t>(v >> 24);
    }
  }
  image.initWithRawData(rgba.data(), width_, height_, true);
  return image;
}

std::vector<uint32_t> RenderSurface::copyPixels() const {
  std::vector<uint32_t> out;
  if (handle_ == nullptr) return out;
  finishDrawing();
  cairo_surface_t* s = asCairo(handle_);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  out.resize(static_cast<size_t>(width_) * height_);
  // Copied row by row because wrapped memory may have a stride wider than its pixels, while the
  // result is packed without gaps.
  for (int y = 0; y < height_; ++y) {
    std::memcpy(out.data() + static_cast<size_t>(y) * width_,
                data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(width_) * 4);
  }
  return out;
}

}  // namespace engine
