#include "DeferredDraws.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "Picture.h"
#include "PixelBlend.h"
#include "StripePool.h"

namespace engine::render {

namespace {

class StampDraw : public DeferredDraws::Draw {
 public:
  StampDraw(StampRasterizer::Stamp stamp, std::shared_ptr<cairo_surface_t> mask)
      : stamp_(std::move(stamp)), mask_(std::move(mask)) {}
  void drawRows(const DeferredDraws::Target& target, int rowFrom, int rowTo, int colFrom,
                int colTo) const override {
    StampRasterizer::drawRows(stamp_, target.data, target.stride, rowFrom, rowTo, colFrom, colTo);
  }

 private:
  StampRasterizer::Stamp stamp_;
  std::shared_ptr<cairo_surface_t> mask_;
};

// A solid mask of each opacity for each part of the pool; a slot is only touched by its part.
pixman_image_t* solidMask(int part, uint8_t alpha) {
  static std::array<std::array<pixman_image_t*, 256>, Picture::kMaxThreads> masks{};
  pixman_image_t*& image = masks[static_cast<size_t>(part)][alpha];
  if (image == nullptr) {
    // The colour cairo gives a faded paint: alpha in 16 bits, which pixman takes back to 8.
    const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
    image = pixman_image_create_solid_fill(&colour);
  }
  return image;
}

class FillDraw : public DeferredDraws::Draw {
 public:
  explicit FillDraw(uint32_t word) : word_(word) {}
  void drawRows(const DeferredDraws::Target& target, int rowFrom, int rowTo, int colFrom,
                int colTo) const override {
    const int x0 = std::max(colFrom, left), x1 = std::min(colTo, right);
    for (int row = std::max(rowFrom, top); row < std::min(rowTo, bottom); ++row) {
      auto* p =
          reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride);
      std::fill(p + x0, p + x1, word_);
    }
  }

 private:
  uint32_t word_;
};

class CopyDraw : public DeferredDraws::Draw {
 public:
  CopyDraw(std::shared_ptr<Picture> picture, int srcX, int srcY, int dstX, int dstY, pixman_op_t op,
           uint8_t opacity)
      : picture_(std::move(picture)),
        srcX_(srcX),
        srcY_(srcY),
        dstX_(dstX),
        dstY_(dstY),
        op_(op),
        opacity_(opacity) {}
  void drawRows(const DeferredDraws::Target& target, int rowFrom, int rowTo, int colFrom,
                int colTo) const override {
    const int from = std::max(rowFrom, top), to = std::min(rowTo, bottom);
    const int x0 = std::max(colFrom, left), x1 = std::min(colTo, right);
    if (from >= to || x0 >= x1) return;
    pixman_image_t* mask = opacity_ == 255 ? nullptr : solidMask(target.part, opacity_);
    pixman_image_composite32(op_, picture_->pixmanImage(target.part), mask, target.pixman,
                             srcX_ + (x0 - dstX_), srcY_ + (from - dstY_), 0, 0, x0, from, x1 - x0,
                             to - from);
  }

 private:
  std::shared_ptr<Picture> picture_;
  int srcX_, srcY_, dstX_, dstY_;
  pixman_op_t op_;
  uint8_t opacity_;
};

class BlendDraw : public DeferredDraws::Draw {
 public:
  BlendDraw(std::shared_ptr<cairo_surface_t> coverage, std::shared_ptr<cairo_surface_t> sampled,
            const float solid[4], const BlendFunc& blend, std::shared_ptr<cairo_surface_t> mask)
      : coverage_(std::move(coverage)),
        sampled_(std::move(sampled)),
        mask_(std::move(mask)),
        blend_(blend) {
    if (solid != nullptr) std::copy(solid, solid + 4, solid_);
  }
  // Set the box first: large solid fills get their lookup tables here, on the queuing thread.
  // The box is also where the coverage and the sampled picture start.
  void prepare();
  void drawRows(const DeferredDraws::Target& target, int rowFrom, int rowTo, int colFrom,
                int colTo) const override;

 private:
  std::shared_ptr<cairo_surface_t> coverage_;
  std::shared_ptr<cairo_surface_t> sampled_;
  std::shared_ptr<cairo_surface_t> mask_;
  float solid_[4] = {0, 0, 0, 0};
  BlendFunc blend_;
  int originX_ = 0, originY_ = 0;  // of the coverage and the sampled picture
  // With one colour and factors that do not read the destination, a fully covered pixel's
  // channels each depend on their old value alone: these tables hold the results, worked out
  // by the very same arithmetic (in the byte order of the ARGB32 word: b, g, r, a).
  bool tabled_ = false;
  uint8_t table_[4][256] = {};
};

void BlendDraw::prepare() {
  originX_ = left;
  originY_ = top;
  // Below this many pixels the tables cost more than they save.
  constexpr int kTableArea = 4096;
  if (sampled_ || (right - left) * (bottom - top) < kTableArea) return;
  PixelBlend blender(blend_);
  if (blender.readsDestination()) return;
  for (int v = 0; v < 256; ++v) {
    float d[4], out[4];
    const uint32_t grey = static_cast<uint32_t>(v) * 0x01010101u;
    PixelBlend::unpack(grey, d);
    blender.apply(solid_, d, out);
    const float k = 255 / 255.f;
    for (int ch = 0; ch < 4; ++ch) out[ch] = d[ch] + (out[ch] - d[ch]) * k;
    const uint32_t packed = PixelBlend::pack(out);
    for (int byte = 0; byte < 4; ++byte) {
      table_[byte][v] = static_cast<uint8_t>(packed >> (8 * byte));
    }
  }
  tabled_ = true;
}

// Every covered pixel blended by the GL formula, then mixed with the old pixel by its coverage
// (as antialiasing would).
void BlendDraw::drawRows(const DeferredDraws::Target& target, int rowFrom, int rowTo, int colFrom,
                         int colTo) const {
  const int ix0 = originX_, iy0 = originY_;
  const int from = std::max(rowFrom, top), to = std::min(rowTo, bottom);
  const int xFrom = std::max(colFrom, left) - ix0, xTo = std::min(colTo, right) - ix0;
  const unsigned char* cdata = cairo_image_surface_get_data(coverage_.get());
  const int cstride = cairo_image_surface_get_stride(coverage_.get());
  const unsigned char* sdata = sampled_ ? cairo_image_surface_get_data(sampled_.get()) : nullptr;
  const int sstride = sampled_ ? cairo_image_surface_get_stride(sampled_.get()) : 0;
  const unsigned char* mdata = mask_ ? cairo_image_surface_get_data(mask_.get()) : nullptr;
  const int mstride = mask_ ? cairo_image_surface_get_stride(mask_.get()) : 0;
  PixelBlend blender(blend_);
  for (int row = from; row < to; ++row) {
    const int y = row - iy0;
    auto* drow =
        reinterpret_cast<uint32_t*>(target.data + static_cast<ptrdiff_t>(row) * target.stride);
    for (int x = xFrom; x < xTo; ++x) {
      int cov = cdata[y * cstride + x];
      if (mdata != nullptr && mdata[row * mstride + x + ix0] == 0) cov = 0;
      if (cov == 0) continue;
      if (cov == 255 && tabled_) {
        uint32_t& px = drow[x + ix0];
        const uint32_t v = px;
        px = uint32_t{table_[0][v & 0xff]} | uint32_t{table_[1][(v >> 8) & 0xff]} << 8 |
             uint32_t{table_[2][(v >> 16) & 0xff]} << 16 | uint32_t{table_[3][v >> 24]} << 24;
        continue;
      }
      float s[4], d[4], out[4];
      if (sdata != nullptr) {
        PixelBlend::unpack(
            reinterpret_cast<const uint32_t*>(sdata + static_cast<ptrdiff_t>(y) * sstride)[x], s);
      } else {
        std::copy(solid_, solid_ + 4, s);
      }
      uint32_t& px = drow[x + ix0];
      PixelBlend::unpack(px, d);
      blender.apply(s, d, out);
      const float k = cov / 255.f;
      for (int ch = 0; ch < 4; ++ch) out[ch] = d[ch] + (out[ch] - d[ch]) * k;
      px = PixelBlend::pack(out);
    }
  }
}

}  // namespace

std::unique_ptr<DeferredDraws::Draw> DeferredDraws::stamp(StampRasterizer::Stamp stamp,
                                                          std::shared_ptr<cairo_surface_t> mask) {
  const int top = stamp.y0, bottom = stamp.y1, left = stamp.bx0, right = stamp.bx1;
  auto draw = std::make_unique<StampDraw>(std::move(stamp), std::move(mask));
  draw->top = top;
  draw->bottom = bottom;
  draw->left = left;
  draw->right = right;
  return draw;
}

std::unique_ptr<DeferredDraws::Draw> DeferredDraws::fill(const Box& box, uint32_t word) {
  auto draw = std::make_unique<FillDraw>(word);
  draw->top = box.top;
  draw->bottom = box.bottom;
  draw->left = box.left;
  draw->right = box.right;
  return draw;
}

std::unique_ptr<DeferredDraws::Draw> DeferredDraws::copy(std::shared_ptr<Picture> picture, int srcX,
                                                         int srcY, int w, int h, int dstX, int dstY,
                                                         pixman_op_t op, uint8_t opacity) {
  auto draw = std::make_unique<CopyDraw>(std::move(picture), srcX, srcY, dstX, dstY, op, opacity);
  draw->top = dstY;
  draw->bottom = dstY + h;
  draw->left = dstX;
  draw->right = dstX + w;
  return draw;
}

std::unique_ptr<DeferredDraws::Draw> DeferredDraws::blend(int x, int y, int bw, int bh,
                                                          std::shared_ptr<cairo_surface_t> coverage,
                                                          std::shared_ptr<cairo_surface_t> sampled,
                                                          const float solid[4],
                                                          const BlendFunc& blend,
                                                          std::shared_ptr<cairo_surface_t> mask) {
  auto draw =
      std::make_unique<BlendDraw>(std::move(coverage), std::move(sampled), solid, blend, mask);
  draw->top = y;
  draw->bottom = y + bh;
  draw->left = x;
  draw->right = x + bw;
  draw->prepare();
  return draw;
}

void DeferredDraws::Draw::drawClipped(const Target& target, int rowFrom, int rowTo) const {
  if (!clip) {
    drawRows(target, rowFrom, rowTo, left, right);
    return;
  }
  // The boxes are disjoint, so no pixel is drawn twice.
  for (const Box& b : *clip) {
    const int from = std::max(rowFrom, b.top), to = std::min(rowTo, b.bottom);
    const int x0 = std::max(left, b.left), x1 = std::min(right, b.right);
    if (from < to && x0 < x1) drawRows(target, from, to, x0, x1);
  }
}

void DeferredDraws::add(std::unique_ptr<Draw> draw, std::shared_ptr<const std::vector<Box>> clip) {
  if (!draw || draw->top >= draw->bottom || draw->left >= draw->right) return;
  if (clip) {
    Box reach;
    for (const Box& b : *clip)
      reach = reach.unite(b.intersect({draw->left, draw->top, draw->right, draw->bottom}));
    if (reach.empty()) return;
    // Only the rows and columns it can still touch count for the stripes.
    draw->top = reach.top;
    draw->bottom = reach.bottom;
    draw->left = reach.left;
    draw->right = reach.right;
    draw->clip = std::move(clip);
  }
  draws_.push_back(std::move(draw));
}

bool DeferredDraws::flush() {
  if (draws_.empty()) return false;
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const int width = cairo_image_surface_get_width(surface_);
  const int height = cairo_image_surface_get_height(surface_);
  int top = height, bottom = 0, left = width, right = 0;
  int64_t area = 0;
  for (const auto& d : draws_) {
    top = std::min(top, d->top);
    bottom = std::max(bottom, d->bottom);
    left = std::min(left, d->left);
    right = std::max(right, d->right);
    area += int64_t{d->right - d->left} * (d->bottom - d->top);
  }
  // Each part takes the next stripe still to do and runs every draw over it, in order: every
  // row is drawn by one thread, as one thread would draw it, and a part that the machine holds
  // back simply takes fewer stripes.
  const int lastStripe = (bottom - 1) / kStripeRows;
  std::atomic<int> nextStripe{top / kStripeRows};
  auto job = [&](int part, int parts) {
    DeferredDraws::Target target{data, stride, width, height, part, nullptr};
    target.pixman = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                             reinterpret_cast<uint32_t*>(data), stride);
    if (parts == 1) {
      for (const auto& d : draws_) d->drawClipped(target, d->top, d->bottom);
    } else {
      for (int stripe = nextStripe++; stripe <= lastStripe; stripe = nextStripe++) {
        const int from = stripe * kStripeRows, to = from + kStripeRows;
        for (const auto& d : draws_) {
          if (d->top < to && d->bottom > from) {
            d->drawClipped(target, std::max(d->top, from), std::min(d->bottom, to));
          }
        }
      }
    }
    pixman_image_unref(target.pixman);
  };
  // Waking the pool costs more than a few small draws take on this thread, and each thread
  // woken costs more than it saves until it has a good share of pixels to draw.
  constexpr int64_t kPoolArea = 32 * 1024;
  constexpr int64_t kAreaPerPart = 128 * 1024;
  if (area < kPoolArea) {
    job(0, 1);
  } else {
    StripePool::instance().run(job,
                               static_cast<int>(std::clamp<int64_t>(area / kAreaPerPart, 2, 64)));
  }
  draws_.clear();
  if (top < bottom && left < right) {
    cairo_surface_mark_dirty_rectangle(surface_, left, top, right - left, bottom - top);
  }
  return true;
}

}  // namespace engine::render
