/*
 * Holds a picture's pixels together with what drawing derives from them on demand: cairo and
 * pixman wrappers over the same memory, padded copies, and answers about opaque or clear
 * rectangles. Each result is kept until the picture goes and is not worked out again, so the
 * pixels must be final before the first padded copy or answer is asked for.
 */
#include "Picture.h"

#include <algorithm>
#include <atomic>

namespace engine::render {

uint64_t newPictureSourceId() {
  // Starting at 1 keeps 0 out of use. Relaxed order is enough, because ids only have to differ and
  // no other data is published through the counter.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Picture::Picture(int width, int height)
    : id_(newPictureSourceId()),
      width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

Picture::~Picture() {
  // The wrappers point into pixels_, so they are released here, before the members are destroyed.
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
  // A reference, so the assignment below fills the slot itself. The slot is not checked: it must
  // be from 0 to kMaxThreads - 1.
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
  // PictureCache sees this growth only at its next find() of the picture, when it reads bytes()
  // again.
  paddedBytes_ += made->pixels.size() * 4 + made->clearBlocks.size();
  padded_[key] = made;
  return made;
}

bool Picture::opaque(int x, int y, int w, int h) {
  // For a rectangle that leaves the picture, false only means "not known to be opaque": the caller
  // then still draws what lies under it.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
  auto key = std::make_tuple(x, y, w, h);
  auto it = opaque_.find(key);
  if (it != opaque_.end()) return it->second;
  bool all = true;
  for (int row = y; row < y + h && all; ++row) {
    const uint32_t* p = pixels_.data() + static_cast<size_t>(row) * width_ + x;
    for (int col = 0; col < w; ++col) {
      if ((p[col] >> 24) != 0xff) {
        all = false;
        break;
      }
    }
  }
  opaque_[key] = all;
  return all;
}

bool Picture::transparent(int x, int y, int w, int h) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
  const int bw = (width_ + kBlock - 1) / kBlock, bh = (height_ + kBlock - 1) / kBlock;
  // Empty means not made yet, since a picture with positive sides has at least one block. A width
  // of 20 gives (20 + 7) / 8 = 3 blocks across, the last covering only 4 columns.
  if (clearBlocks_.empty()) {
    clearBlocks_.assign(static_cast<size_t>(bw) * bh, 1);
    for (int row = 0; row < height_; ++row) {
      const uint32_t* p = pixels_.data() + static_cast<size_t>(row) * width_;
      uint8_t* blocks = clearBlocks_.data() + static_cast<size_t>(row / kBlock) * bw;
      for (int col = 0; col < width_; ++col) {
        if ((p[col] >> 24) != 0) blocks[col / kBlock] = 0;
      }
    }
  }
  // A block that is all clear settles its part; any other is looked at pixel by pixel.
  for (int by = y / kBlock; by <= (y + h - 1) / kBlock; ++by) {
    for (int bx = x / kBlock; bx <= (x + w - 1) / kBlock; ++bx) {
      if (clearBlocks_[static_cast<size_t>(by) * bw + bx]) continue;
      // Pixels of the block outside the rectangle must not count. With x = 5 and w = 10, block 0
      // is searched in columns 5 to 7 and block 1 in columns 8 to 14.
      const int r0 = std::max(y, by * kBlock), r1 = std::min(y + h, (by + 1) * kBlock);
      const int c0 = std::max(x, bx * kBlock), c1 = std::min(x + w, (bx + 1) * kBlock);
      for (int row = r0; row < r1; ++row) {
        const uint32_t* p = pixels_.data() + static_cast<size_t>(row) * width_;
        for (int col = c0; col < c1; ++col) {
          if ((p[col] >> 24) != 0) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace engine::render
