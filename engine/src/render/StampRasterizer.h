#pragma once
// Draws one transformed picture onto a cairo ARGB32 surface the way a GL quad is drawn: every
// pixel whose centre lies inside the quad gets the picture sampled bilinearly (clamped at its
// edges), blended by OVER, ADD or DEST_OUT. It exists because pixman's general affine path is
// several times too slow for a finger move of hundreds of scaled, rotated stamps. Unmasked
// spans run four pixels at a time with SSE2, or eight with AVX2 where the processor has it,
// each with exactly the per-pixel arithmetic; fully transparent parts of the picture are cut off
// the spans before any texel is read.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::render {

class StampRasterizer {
 public:
  enum class Op { OVER, ADD, DEST_OUT };

  // A picture padded by one replicated pixel on each side, so bilinear reads never leave it.
  struct Padded {
    int width = 0;  // of the picture, without the border
    int height = 0;
    std::vector<uint32_t> pixels;  // (width + 2) x (height + 2), premultiplied ARGB32
    // Per padded texel: 1 when the 2 x 2 block whose upper-left texel it is is fully
    // transparent, so a sample there changes nothing; empty when the picture has no such block.
    std::vector<uint8_t> clearBlocks;
    // With clear blocks: the octagon around the other blocks, as ranges of s, t, s + t and
    // s - t, where (s, t) is a sample's position in padded texels shifted by half a texel (so
    // floor(s), floor(t) name its block). Spans are cut to it before any texel is read.
    struct Range {
      double lo = 0, hi = 0;
    };
    Range s, t, sum, diff;
    bool allClear = false;  // every block is clear: drawing changes nothing
  };
  // The rectangle (x, y, w, h) of a premultiplied ARGB32 picture of pw x ph pixels, padded.
  static Padded pad(const unsigned char* data, int stride, int pw, int ph, int x, int y, int w,
                    int h);

  // One stamp worked out once, so that its rows can be drawn in any order and by any thread.
  struct Stamp {
    struct Cut {
      double inverse = 0, lo = 0, hi = 0;
    };
    std::shared_ptr<const Padded> picture;
    cairo_matrix_t inverse{};  // device pixels to picture pixels
    int y0 = 0, y1 = 0;        // device rows it may touch, [y0, y1)
    int bx0 = 0, bx1 = 0;      // device columns it may touch, [bx0, bx1)
    int64_t fixDu = 0, fixDv = 0;
    Cut cuts[4];
    Op op = Op::OVER;
    const unsigned char* mask = nullptr;  // A8 rows of the target's size, or null
    int maskStride = 0;
  };
  // `pictureToDevice` maps picture pixels (origin top-left of the padded picture's inner part)
  // to device pixels of a targetWidth x targetHeight target. `mask` is null or A8 rows of the
  // target's size (0 blocks). False when the stamp draws nothing.
  static bool prepare(std::shared_ptr<const Padded> picture, const cairo_matrix_t& pictureToDevice,
                      int targetWidth, int targetHeight, Op op, const unsigned char* mask,
                      int maskStride, Stamp& out);
  // Draws the stamp's part in device rows [rowFrom, rowTo) and columns [colFrom, colTo) of
  // ARGB32 target rows; every pixel comes out the same whichever others are drawn with it.
  static void drawRows(const Stamp& stamp, unsigned char* target, int targetStride, int rowFrom,
                       int rowTo, int colFrom = 0, int colTo = 1 << 30);
  // prepare() and drawRows() over the whole stamp, onto a cairo surface.
  static void draw(const Padded& picture, const cairo_matrix_t& pictureToDevice,
                   cairo_surface_t* target, Op op, cairo_surface_t* mask);
};

}  // namespace engine::render
