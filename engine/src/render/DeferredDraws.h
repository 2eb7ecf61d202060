#pragma once
// Draws queued on one render surface for the stripe pool: stamps of the rasterizer, plain
// pixman copies and per-pixel blends. The target is cut into row stripes that the parts of the
// pool take in turn, each running every draw over its stripe in order, so the pixels come out
// exactly as one thread would make them. Whatever reads or draws the surface by other means
// flushes them first.

#include <cairo.h>
#include <pixman.h>

#include <memory>
#include <vector>

#include "DamageRegion.h"
#include "StampRasterizer.h"
#include "engine/base/Types.h"

namespace engine::render {

class Picture;

class DeferredDraws {
 public:
  // Rows of the target as one part of the pool sees them.
  struct Target {
    unsigned char* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    int part = 0;  // which part of the pool draws: picks its per-thread pixman images
    pixman_image_t* pixman = nullptr;  // over the same rows, for this part only
  };
  // One queued draw; drawRows() may be called for any rectangle, in any order of rectangles,
  // and every pixel comes out as drawing the whole draw at once makes it.
  class Draw {
   public:
    virtual ~Draw() = default;
    // Device rows it may touch, [top, bottom), and columns [left, right).
    int top = 0, bottom = 0, left = 0, right = 0;
    // Disjoint boxes it is limited to, or null for none.
    std::shared_ptr<const std::vector<Box>> clip;
    // Draws rows [rowFrom, rowTo) and columns [colFrom, colTo), both within the draw's own.
    virtual void drawRows(const Target& target, int rowFrom, int rowTo, int colFrom,
                          int colTo) const = 0;
    // Rows [rowFrom, rowTo) within its own, inside its clip.
    void drawClipped(const Target& target, int rowFrom, int rowTo) const;
  };

  // Rows per stripe: small enough that a brush spans several stripes, large enough that the
  // per-stripe set-up stays small.
  static constexpr int kStripeRows = 8;

  // The kinds of draw. A stamp of the rasterizer; `mask` keeps the stamp's clip mask alive.
  static std::unique_ptr<Draw> stamp(StampRasterizer::Stamp stamp,
                                     std::shared_ptr<cairo_surface_t> mask);
  // A pixman composite of the w x h rectangle at (srcX, srcY) of `picture` onto (dstX, dstY),
  // through a solid mask of `opacity` unless it is 255. The rectangle must lie in the target.
  static std::unique_ptr<Draw> copy(std::shared_ptr<Picture> picture, int srcX, int srcY, int w,
                                    int h, int dstX, int dstY, pixman_op_t op, uint8_t opacity);
  // A per-pixel blend over the bw x bh box at (x, y): the source is `sampled` (ARGB32 of the
  // box's size) or the straight colour `solid`, mixed with the old pixel by `coverage` (A8 of
  // the box's size) and limited by `mask` (A8 of the target's size), when given.
  static std::unique_ptr<Draw> blend(int x, int y, int bw, int bh,
                                     std::shared_ptr<cairo_surface_t> coverage,
                                     std::shared_ptr<cairo_surface_t> sampled, const float solid[4],
                                     const BlendFunc& blend, std::shared_ptr<cairo_surface_t> mask);

  // Every pixel of the box (which must lie in the target) set to one premultiplied ARGB word.
  static std::unique_ptr<Draw> fill(const Box& box, uint32_t word);

  explicit DeferredDraws(cairo_surface_t* surface) : surface_(surface) {}
  ~DeferredDraws() = default;
  DeferredDraws(const DeferredDraws&) = delete;
  DeferredDraws& operator=(const DeferredDraws&) = delete;

  // Queues a draw, limited to the disjoint boxes `clip` when given.
  void add(std::unique_ptr<Draw> draw, std::shared_ptr<const std::vector<Box>> clip = nullptr);
  bool empty() const { return draws_.empty(); }
  // Runs every queued draw on the pool and empties the queue; true when anything was drawn.
  bool flush();

 private:
  cairo_surface_t* surface_;
  std::vector<std::unique_ptr<Draw>> draws_;
};

}  // namespace engine::render
