/*
 * Works out GL blend factors one pixel at a time in floating point. A caller unpacks ARGB32 words
 * to floats, runs apply(), which asks factor() for both multipliers of each channel, and packs the
 * result. A negative factor marks a value that factor() does not know.
 */
#include "PixelBlend.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
// GL_SRC_ALPHA_SATURATE, which Types.h does not name.
constexpr uint32_t kSrcAlphaSaturate = 0x0308;
}  // namespace

float PixelBlend::factor(uint32_t f, int channel, const float src[4], const float dst[4]) {
  switch (f) {
    case blend::ZERO:
      return 0.f;
    case blend::ONE:
      return 1.f;
    case blend::SRC_COLOR:
      return src[channel];
    case blend::ONE_MINUS_SRC_COLOR:
      return 1.f - src[channel];
    case blend::SRC_ALPHA:
      return src[3];
    case blend::ONE_MINUS_SRC_ALPHA:
      return 1.f - src[3];
    case blend::DST_ALPHA:
      return dst[3];
    case blend::ONE_MINUS_DST_ALPHA:
      return 1.f - dst[3];
    case blend::DST_COLOR:
      return dst[channel];
    case blend::ONE_MINUS_DST_COLOR:
      return 1.f - dst[channel];
    case kSrcAlphaSaturate:
      // With source alpha 0.75 and destination alpha 0.5 the colours get min(0.75, 0.5) = 0.5,
      // while alpha gets 1.
      return channel == 3 ? 1.f : std::min(src[3], 1.f - dst[3]);
    default:
      return -1.f;  // unknown: the caller falls back to the default pair
  }
}

void PixelBlend::apply(const float src[4], const float dst[4], float out[4]) const {
  for (int c = 0; c < 4; ++c) {
    float fs = factor(blend_.src, c, src, dst);
    float fd = factor(blend_.dst, c, src, dst);
    // An unknown factor draws as premultiplied alpha blending rather than garbage.
    if (fs < 0.f) fs = 1.f;
    // Each side falls back alone, so a known partner factor is kept. With 1 and 1 - src[3],
    // half-covered red (0.5, 0, 0, 0.5) over opaque white gives red 0.5 + 0.5 = 1 and green 0 +
    // 0.5 = 0.5.
    if (fd < 0.f) fd = 1.f - src[3];
    out[c] = std::clamp(src[c] * fs + dst[c] * fd, 0.f, 1.f);
  }
}

bool PixelBlend::readsDestination() const {
  auto reads = [](uint32_t f) {
    // The saturate factor belongs here because it looks at the destination's alpha.
    return f == blend::DST_ALPHA || f == blend::ONE_MINUS_DST_ALPHA || f == blend::DST_COLOR ||
           f == blend::ONE_MINUS_DST_COLOR || f == kSrcAlphaSaturate;
  };
  return reads(blend_.src) || reads(blend_.dst);
}

void PixelBlend::unpack(uint32_t argb, float out[4]) {
  constexpr float k = 1.f / 255.f;
  out[0] = static_cast<float>((argb >> 16) & 0xff) * k;
  out[1] = static_cast<float>((argb >> 8) & 0xff) * k;
  out[2] = static_cast<float>(argb & 0xff) * k;
  out[3] = static_cast<float>(argb >> 24) * k;
}

uint32_t PixelBlend::pack(const float in[4]) {
  auto q = [](float v) {
    // Rounds to nearest: 0.5 becomes 127.5 and is stored as 128, where a plain cast would give
    // 127.
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  return (q(in[3]) << 24) | (q(in[0]) << 16) | (q(in[1]) << 8) | q(in[2]);
}

}  // namespace engine::render
