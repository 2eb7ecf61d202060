/*
 * Holds the pixel buffer of a picture and builds the views that cairo, pixman and the stamp
 * rasterizer need, each on first request. The cairo and pixman views borrow the buffer instead of
 * copying it, so the destructor drops them in its body, before the pixel vector goes. Padded
 * copies are kept by rectangle and counted towards the picture's size.
 */
#include "Picture.h"

#include <atomic>

namespace engine::render {

uint64_t newPictureSourceId() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: the ids need only differ, and no other data is handed over through
  // the counter.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Picture::Picture(int width, int height)
    : id_(newPictureSourceId()),
      width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

Picture::~Picture() {
  for (pixman_image_t* image : pixman_) {
    if (image != nullptr) pixman_image_unref(image);
  }
  if (cairo_ != nullptr) cairo_surface_destroy(cairo_);
}

cairo_surface_t* Picture::cairoSurface() {
  if (cairo_ == nullptr) {
    cairo_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                 CAIRO_FORMAT_ARGB32, width_, height_, stride());
  }
  return cairo_;
}

pixman_image_t* Picture::pixmanImage(int slot) const {
  // `slot` is not checked, so it must be 0 to 7.
  pixman_image_t*& image = pixman_[static_cast<size_t>(slot)];
  if (image == nullptr) {
    // pixman only reads a source; the cast is its C interface.
    image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_,
                                     const_cast<uint32_t*>(pixels_.data()), stride());
  }
  return image;
}

std::shared_ptr<const StampRasterizer::Padded> Picture::padded(int x, int y, int w, int h) {
  auto key = std::make_tuple(x, y, w, h);
  auto it = padded_.find(key);
  if (it != padded_.end()) return it->second;
  auto made = std::make_shared<const StampRasterizer::Padded>(
      StampRasterizer::pad(reinterpret_cast<const unsigned char*>(pixels_.data()), stride(), width_,
                           height_, x, y, w, h));
  // PictureCache::find reads bytes() again on a hit, which is how this growth reaches its budget.
  paddedBytes_ += made->pixels.size() * 4 + made->clearBlocks.size();
  padded_[key] = made;
  return made;
}

}  // namespace engine::render
