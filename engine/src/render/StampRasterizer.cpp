#include "StampRasterizer.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine::render {

StampRasterizer::Padded StampRasterizer::pad(const unsigned char* data, int stride, int pw, int ph,
                                             int x, int y, int w, int h) {
  Padded out;
  if (data == nullptr || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > pw || y + h > ph) return out;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w + 2) * (h + 2));
  for (int row = -1; row <= h; ++row) {
    const int sy = y + std::clamp(row, 0, h - 1);
    const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(sy) * stride);
    uint32_t* dst = &out.pixels[static_cast<size_t>(row + 1) * (w + 2)];
    for (int col = -1; col <= w; ++col) dst[col + 1] = src[x + std::clamp(col, 0, w - 1)];
  }
  // Soft brushes are mostly transparent corners; knowing where lets a span skip them cheaply.
  const int padW = w + 2, padH = h + 2;
  std::vector<uint8_t> clear(static_cast<size_t>(padW) * padH, 0);
  bool any = false;
  int sLo = padW, sHi = -1, tLo = padH, tHi = -1, sumLo = padW + padH, sumHi = -1;
  int diffLo = padW, diffHi = -padH;
  for (int row = 0; row + 1 < padH; ++row) {
    const uint32_t* r0 = &out.pixels[static_cast<size_t>(row) * padW];
    const uint32_t* r1 = r0 + padW;
    for (int col = 0; col + 1 < padW; ++col) {
      if ((r0[col] | r0[col + 1] | r1[col] | r1[col + 1]) == 0) {
        clear[static_cast<size_t>(row) * padW + col] = 1;
        any = true;
        continue;
      }
      sLo = std::min(sLo, col);
      sHi = std::max(sHi, col);
      tLo = std::min(tLo, row);
      tHi = std::max(tHi, row);
      sumLo = std::min(sumLo, col + row);
      sumHi = std::max(sumHi, col + row);
      diffLo = std::min(diffLo, col - row);
      diffHi = std::max(diffHi, col - row);
    }
  }
  if (!any) return out;
  out.clearBlocks = std::move(clear);
  if (sHi < 0) {
    out.allClear = true;
    return out;
  }
  // Block (i, j) holds the samples with i <= s < i + 1 and j <= t < j + 1.
  out.s = {static_cast<double>(sLo), sHi + 1.0};
  out.t = {static_cast<double>(tLo), tHi + 1.0};
  out.sum = {static_cast<double>(sumLo), sumHi + 2.0};
  out.diff = {diffLo - 1.0, diffHi + 1.0};
  return out;
}

namespace {

// x / 255 for 16-bit lanes holding at most 255 * 255, rounded.
inline __m128i div255(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// std::llround for the magnitudes here (below 2^53), without the library call: the row setup
// runs for every row of every stamp. x - trunc(x) is exact, so halves round away from zero alike.
inline int64_t roundToInt64(double x) {
  // Far outside any picture; keeps the conversion defined for degenerate transforms.
  constexpr double kLimit = 4.0e18;
  if (!(x > -kLimit)) return static_cast<int64_t>(-kLimit);
  if (!(x < kLimit)) return static_cast<int64_t>(kLimit);
  const auto i = static_cast<int64_t>(x);
  const double frac = x - static_cast<double>(i);
  // Without branches: the fraction is as good as random from row to row.
  return i + static_cast<int64_t>(frac >= 0.5) - static_cast<int64_t>(frac <= -0.5);
}

// The x range [lo, hi) of pixel centres x + 0.5 with 0 <= base + slope * (x + 0.5) < limit.
void narrow(double base, double slope, double limit, double& lo, double& hi) {
  if (std::fabs(slope) < 1e-12) {
    if (base < 0 || base >= limit) hi = lo;  // the whole row is outside
    return;
  }
  // Both quotients in one division instruction; each is still the correctly rounded one.
  alignas(16) double q[2];
  _mm_store_pd(q, _mm_div_pd(_mm_set_pd(limit - base, 0 - base), _mm_set1_pd(slope)));
  double a = q[0] - 0.5, b = q[1] - 0.5;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// narrow() for the octagon cuts, which run on every row of a stamp: the slope's reciprocal is
// worked out once per stamp (zero for a flat slope).
struct Cut {
  double inverse, lo, hi;
};
inline Cut makeCut(double slope, double lo, double hi) {
  return {std::fabs(slope) < 1e-12 ? 0.0 : 1.0 / slope, lo, hi};
}
inline void narrowBy(const Cut& c, double base, double& lo, double& hi) {
  if (c.inverse == 0.0) {
    if (base < c.lo || base >= c.hi) hi = lo;  // the whole row is outside
    return;
  }
  double a = (c.lo - base) * c.inverse - 0.5, b = (c.hi - base) * c.inverse - 0.5;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// One span of a row: pixels [x, xEnd) whose sample positions (16.16, padded picture space, half
// a texel shifted) start at (su, sv) and step by (dsu, dsv).
template <StampRasterizer::Op kOp, bool kMask>
void drawSpan(uint32_t* row, const unsigned char* mrow, int x, int xEnd, int32_t su, int32_t sv,
              int32_t dsu, int32_t dsv, const uint32_t* pix, int pw) {
  const __m128i zero = _mm_setzero_si128();
  for (; x < xEnd; ++x, su += dsu, sv += dsv) {
    if (kMask && mrow[x] == 0) continue;
    const int ix = su >> 16, iy = sv >> 16;
    const int fu = (su >> 9) & 0x7f, fv = (sv >> 9) & 0x7f;
    const uint32_t* r0 = pix + static_cast<ptrdiff_t>(iy) * pw + ix;
    __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
    __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + pw)), zero);
    // a + (b - a) * f in 7-bit weights: exact on flat areas, one multiply per direction.
    __m128i v =
        _mm_add_epi16(_mm_slli_epi16(t, 7),
                      _mm_mullo_epi16(_mm_sub_epi16(b, t), _mm_set1_epi16(static_cast<short>(fv))));
    v = _mm_srli_epi16(v, 7);
    __m128i h = _mm_add_epi16(_mm_slli_epi16(v, 7),
                              _mm_mullo_epi16(_mm_sub_epi16(_mm_srli_si128(v, 8), v),
                                              _mm_set1_epi16(static_cast<short>(fu))));
    h = _mm_srli_epi16(h, 7);
    h = _mm_unpacklo_epi64(h, zero);
    const __m128i packed = _mm_packus_epi16(h, zero);
    if (_mm_cvtsi128_si32(packed) == 0) continue;  // a fully transparent sample changes nothing
    uint32_t& out = row[x];
    if constexpr (kOp == StampRasterizer::Op::ADD) {
      out = static_cast<uint32_t>(
          _mm_cvtsi128_si32(_mm_adds_epu8(packed, _mm_cvtsi32_si128(static_cast<int>(out)))));
    } else {
      const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(out)), zero);
      const int sa = _mm_extract_epi16(h, 3);
      __m128i keep = div255(_mm_mullo_epi16(d, _mm_set1_epi16(static_cast<short>(255 - sa))));
      if constexpr (kOp == StampRasterizer::Op::OVER) keep = _mm_add_epi16(h, keep);
      out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(keep, zero)));
    }
  }
}

// Four unmasked pixels at a time, giving exactly the per-pixel result of drawSpan: the same
// 7-bit weights, truncations and blend arithmetic, lane for lane. The four samples are fetched
// with scalar loads (SSE2 has no gather); everything else stays in vector registers.
template <StampRasterizer::Op kOp>
void drawSpan4(uint32_t* row, int x, int xEnd, int32_t su, int32_t sv, int32_t dsu, int32_t dsv,
               const uint32_t* pix, int pw) {
  const __m128i zero = _mm_setzero_si128();
  // Lane k holds the position of pixel x + k. Unsigned arithmetic: positions past the span's end
  // may wrap, and are never used.
  auto lanes = [](int32_t start, int32_t delta) {
    const auto s = static_cast<uint32_t>(start), d = static_cast<uint32_t>(delta);
    return _mm_set_epi32(static_cast<int32_t>(s + 3u * d), static_cast<int32_t>(s + 2u * d),
                         static_cast<int32_t>(s + d), start);
  };
  __m128i SU = lanes(su, dsu);
  __m128i SV = lanes(sv, dsv);
  const __m128i SU4 = _mm_set1_epi32(static_cast<int32_t>(4u * static_cast<uint32_t>(dsu)));
  const __m128i SV4 = _mm_set1_epi32(static_cast<int32_t>(4u * static_cast<uint32_t>(dsv)));
  const __m128i fracMask = _mm_set1_epi32(0x7f);
  const __m128i highHalf = _mm_set1_epi32(static_cast<int32_t>(0xffff0000u));
  // madd of (ix, iy) pairs with (1, pw): the texel index iy * pw + ix in one instruction.
  const __m128i rowStep =
      _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(pw) << 16) | 1u));
  for (; x + 4 <= xEnd; x += 4, SU = _mm_add_epi32(SU, SU4), SV = _mm_add_epi32(SV, SV4)) {
    const __m128i idx =
        _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(SU, 16), _mm_and_si128(SV, highHalf)), rowStep);
    const auto i01 = static_cast<uint64_t>(_mm_cvtsi128_si64(idx));
    const auto i23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(idx, idx)));
    const uint32_t* p0 = pix + static_cast<uint32_t>(i01);
    const uint32_t* p1 = pix + static_cast<uint32_t>(i01 >> 32);
    const uint32_t* p2 = pix + static_cast<uint32_t>(i23);
    const uint32_t* p3 = pix + static_cast<uint32_t>(i23 >> 32);
    auto load2 = [](const uint32_t* p) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    // [tl0 tl1 tr0 tr1] bytes, and the same for the bottom row and for pixels 2 and 3.
    const __m128i t01 = _mm_unpacklo_epi32(load2(p0), load2(p1));
    const __m128i b01 = _mm_unpacklo_epi32(load2(p0 + pw), load2(p1 + pw));
    const __m128i t23 = _mm_unpacklo_epi32(load2(p2), load2(p3));
    const __m128i b23 = _mm_unpacklo_epi32(load2(p2 + pw), load2(p3 + pw));

    // Weights as 16-bit lanes, each pixel's repeated over its four channels.
    const __m128i f = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(SU, 9), fracMask),
                                      _mm_and_si128(_mm_srli_epi32(SV, 9), fracMask));
    const __m128i fu = _mm_unpacklo_epi16(f, f), fv = _mm_unpackhi_epi16(f, f);
    const __m128i fu01 = _mm_unpacklo_epi32(fu, fu), fu23 = _mm_unpackhi_epi32(fu, fu);
    const __m128i fv01 = _mm_unpacklo_epi32(fv, fv), fv23 = _mm_unpackhi_epi32(fv, fv);

    auto lerp = [](__m128i a, __m128i b, __m128i w) {
      return _mm_srli_epi16(
          _mm_add_epi16(_mm_slli_epi16(a, 7), _mm_mullo_epi16(_mm_sub_epi16(b, a), w)), 7);
    };
    auto sample = [&](__m128i t, __m128i b, __m128i wu, __m128i wv) {
      const __m128i left = lerp(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), wv);
      const __m128i right = lerp(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), wv);
      return lerp(left, right, wu);
    };
    const __m128i h01 = sample(t01, b01, fu01, fv01);
    const __m128i h23 = sample(t23, b23, fu23, fv23);
    const __m128i packed = _mm_packus_epi16(h01, h23);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(packed, zero)) == 0xffff) continue;

    auto* out = reinterpret_cast<__m128i*>(row + x);
    const __m128i d = _mm_loadu_si128(out);
    if constexpr (kOp == StampRasterizer::Op::ADD) {
      _mm_storeu_si128(out, _mm_adds_epu8(packed, d));
    } else {
      const __m128i full = _mm_set1_epi16(255);
      auto keep = [&](__m128i dst, __m128i src) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
        return div255(_mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha)));
      };
      __m128i lo = keep(_mm_unpacklo_epi8(d, zero), h01);
      __m128i hi = keep(_mm_unpackhi_epi8(d, zero), h23);
      if constexpr (kOp == StampRasterizer::Op::OVER) {
        lo = _mm_add_epi16(lo, h01);
        hi = _mm_add_epi16(hi, h23);
      }
      _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
    }
  }
}

// AVX2 helpers for drawSpan8 (lambdas would not inherit the target attribute).
__attribute__((target("avx2"))) inline __m256i lerp8(__m256i a, __m256i b, __m256i w) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_slli_epi16(a, 7), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w)), 7);
}

// The bilinear samples of four pixels from their top and bottom texel pairs.
__attribute__((target("avx2"))) inline __m256i sample8(__m256i t, __m256i b, __m256i wu,
                                                       __m256i wv) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i left = lerp8(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero), wv);
  const __m256i right = lerp8(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero), wv);
  return lerp8(left, right, wu);
}

// Texel pairs of pixels {a, b | c, d} as [a b of the left column, a b of the right | c d ...].
__attribute__((target("avx2"))) inline __m256i pairs8(const uint32_t* a, const uint32_t* b,
                                                      const uint32_t* c, const uint32_t* d) {
  auto load2 = [](const uint32_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  };
  return _mm256_set_m128i(_mm_unpacklo_epi32(load2(c), load2(d)),
                          _mm_unpacklo_epi32(load2(a), load2(b)));
}

// dst * (255 - source alpha) / 255, rounded as div255 does.
__attribute__((target("avx2"))) inline __m256i keep8(__m256i dst, __m256i src) {
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xff), 0xff);
  const __m256i v =
      _mm256_add_epi16(_mm256_mullo_epi16(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)),
                       _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}

// Eight unmasked pixels at a time with AVX2, for processors that have it (checked at run time);
// the arithmetic is drawSpan4's, lane for lane. The 128-bit halves work independently: the low
// half holds pixels 0, 1 (then 2, 3) of the group, the high half pixels 4, 5 (then 6, 7).
template <StampRasterizer::Op kOp>
__attribute__((target("avx2"))) void drawSpan8(uint32_t* row, int x, int xEnd, int32_t su,
                                               int32_t sv, int32_t dsu, int32_t dsv,
                                               const uint32_t* pix, int pw) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i step = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  // Lane k holds the position of pixel x + k; positions past the span's end may wrap, unused.
  __m256i SU =
      _mm256_add_epi32(_mm256_set1_epi32(su), _mm256_mullo_epi32(step, _mm256_set1_epi32(dsu)));
  __m256i SV =
      _mm256_add_epi32(_mm256_set1_epi32(sv), _mm256_mullo_epi32(step, _mm256_set1_epi32(dsv)));
  const __m256i SU8 = _mm256_set1_epi32(static_cast<int32_t>(8u * static_cast<uint32_t>(dsu)));
  const __m256i SV8 = _mm256_set1_epi32(static_cast<int32_t>(8u * static_cast<uint32_t>(dsv)));
  const __m256i fracMask = _mm256_set1_epi32(0x7f);
  const __m256i highHalf = _mm256_set1_epi32(static_cast<int32_t>(0xffff0000u));
  const __m256i rowStep =
      _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(pw) << 16) | 1u));
  for (; x + 8 <= xEnd; x += 8, SU = _mm256_add_epi32(SU, SU8), SV = _mm256_add_epi32(SV, SV8)) {
    const __m256i idx = _mm256_madd_epi16(
        _mm256_or_si256(_mm256_srli_epi32(SU, 16), _mm256_and_si256(SV, highHalf)), rowStep);
    const __m128i idxLo = _mm256_castsi256_si128(idx), idxHi = _mm256_extracti128_si256(idx, 1);
    const auto i01 = static_cast<uint64_t>(_mm_cvtsi128_si64(idxLo));
    const auto i23 = static_cast<uint64_t>(_mm_extract_epi64(idxLo, 1));
    const auto i45 = static_cast<uint64_t>(_mm_cvtsi128_si64(idxHi));
    const auto i67 = static_cast<uint64_t>(_mm_extract_epi64(idxHi, 1));
    const uint32_t *p0 = pix + static_cast<uint32_t>(i01), *p1 = pix + (i01 >> 32);
    const uint32_t *p2 = pix + static_cast<uint32_t>(i23), *p3 = pix + (i23 >> 32);
    const uint32_t *p4 = pix + static_cast<uint32_t>(i45), *p5 = pix + (i45 >> 32);
    const uint32_t *p6 = pix + static_cast<uint32_t>(i67), *p7 = pix + (i67 >> 32);
    const __m256i tA = pairs8(p0, p1, p4, p5), bA = pairs8(p0 + pw, p1 + pw, p4 + pw, p5 + pw);
    const __m256i tB = pairs8(p2, p3, p6, p7), bB = pairs8(p2 + pw, p3 + pw, p6 + pw, p7 + pw);

    const __m256i f = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(SU, 9), fracMask),
                                         _mm256_and_si256(_mm256_srli_epi32(SV, 9), fracMask));
    const __m256i fu = _mm256_unpacklo_epi16(f, f), fv = _mm256_unpackhi_epi16(f, f);
    const __m256i hA =
        sample8(tA, bA, _mm256_unpacklo_epi32(fu, fu), _mm256_unpacklo_epi32(fv, fv));
    const __m256i hB =
        sample8(tB, bB, _mm256_unpackhi_epi32(fu, fu), _mm256_unpackhi_epi32(fv, fv));
    const __m256i packed = _mm256_packus_epi16(hA, hB);
    if (_mm256_testz_si256(packed, packed)) continue;

    auto* out = reinterpret_cast<__m256i*>(row + x);
    const __m256i d = _mm256_loadu_si256(out);
    if constexpr (kOp == StampRasterizer::Op::ADD) {
      _mm256_storeu_si256(out, _mm256_adds_epu8(packed, d));
    } else {
      __m256i lo = keep8(_mm256_unpacklo_epi8(d, zero), hA);
      __m256i hi = keep8(_mm256_unpackhi_epi8(d, zero), hB);
      if constexpr (kOp == StampRasterizer::Op::OVER) {
        lo = _mm256_add_epi16(lo, hA);
        hi = _mm256_add_epi16(hi, hB);
      }
      _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
    }
  }
}

// Whether this processor runs drawSpan8.
const bool kHaveAvx2 = [] {
  __builtin_cpu_init();  // this may run before the compiler's own start-up code has
  return __builtin_cpu_supports("avx2") != 0;
}();

// Advances a 16.16 position by `steps` pixels (wrapping as the kernels do).
inline int32_t advance(int32_t start, int32_t delta, int steps) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) +
                              static_cast<uint32_t>(steps) * static_cast<uint32_t>(delta));
}

template <StampRasterizer::Op kOp>
void drawSpanUnmasked(uint32_t* row, int x, int xEnd, int32_t su, int32_t sv, int32_t dsu,
                      int32_t dsv, const uint32_t* pix, int pw) {
  if (kHaveAvx2) {
    const int wide = (xEnd - x) / 8 * 8;
    if (wide > 0) {
      drawSpan8<kOp>(row, x, x + wide, su, sv, dsu, dsv, pix, pw);
      x += wide;
      su = advance(su, dsu, wide);
      sv = advance(sv, dsv, wide);
    }
  }
  const int groups = (xEnd - x) / 4 * 4;
  if (groups > 0) {
    drawSpan4<kOp>(row, x, x + groups, su, sv, dsu, dsv, pix, pw);
    x += groups;
    su = advance(su, dsu, groups);
    sv = advance(sv, dsv, groups);
  }
  drawSpan<kOp, false>(row, nullptr, x, xEnd, su, sv, dsu, dsv, pix, pw);
}

// Whether none, or all, of eight mask bytes are zero.
inline bool noneOpen(uint64_t m) {
  return m == 0;
}
inline bool allOpen(uint64_t m) {
  constexpr uint64_t kLow = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  return ((m - kLow) & ~m & kHigh) == 0;
}

// Under a stencil mask most runs of pixels are wholly shut or wholly open: shut ones are
// skipped, open ones go through the unmasked kernels, and only the pixels along the mask's edge
// are tested one by one. Every pixel comes out as drawSpan<kOp, true> would make it.
template <StampRasterizer::Op kOp>
void drawSpanMasked(bool masked, uint32_t* row, const unsigned char* mrow, int x, int xEnd,
                    int32_t su, int32_t sv, int32_t dsu, int32_t dsv, const uint32_t* pix, int pw) {
  if (!masked) {
    drawSpanUnmasked<kOp>(row, x, xEnd, su, sv, dsu, dsv, pix, pw);
    return;
  }
  int open = -1;  // where the current run of open groups began
  int32_t openU = 0, openV = 0;
  for (; x + 8 <= xEnd; x += 8, su = advance(su, dsu, 8), sv = advance(sv, dsv, 8)) {
    uint64_t m;
    std::memcpy(&m, mrow + x, sizeof m);
    if (allOpen(m)) {
      if (open < 0) open = x, openU = su, openV = sv;
      continue;
    }
    if (open >= 0) {
      drawSpanUnmasked<kOp>(row, open, x, openU, openV, dsu, dsv, pix, pw);
      open = -1;
    }
    if (!noneOpen(m)) drawSpan<kOp, true>(row, mrow, x, x + 8, su, sv, dsu, dsv, pix, pw);
  }
  if (open >= 0) drawSpanUnmasked<kOp>(row, open, x, openU, openV, dsu, dsv, pix, pw);
  drawSpan<kOp, true>(row, mrow, x, xEnd, su, sv, dsu, dsv, pix, pw);
}

}  // namespace

bool StampRasterizer::prepare(std::shared_ptr<const Padded> picture,
                              const cairo_matrix_t& pictureToDevice, int targetWidth,
                              int targetHeight, Op op, const unsigned char* mask, int maskStride,
                              Stamp& out) {
  if (!picture || picture->pixels.empty() || picture->allClear) return false;
  cairo_matrix_t inverse = pictureToDevice;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
  // Device bounds of the quad.
  double xs[4] = {0, static_cast<double>(picture->width), 0, static_cast<double>(picture->width)};
  double ys[4] = {0, 0, static_cast<double>(picture->height), static_cast<double>(picture->height)};
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (int k = 0; k < 4; ++k) {
    cairo_matrix_transform_point(&pictureToDevice, &xs[k], &ys[k]);
    minX = std::min(minX, xs[k]);
    maxX = std::max(maxX, xs[k]);
    minY = std::min(minY, ys[k]);
    maxY = std::max(maxY, ys[k]);
  }
  out.y0 = std::max(0, static_cast<int>(std::floor(minY)));
  out.y1 = std::min(targetHeight, static_cast<int>(std::ceil(maxY)));
  out.bx0 = std::max(0, static_cast<int>(std::floor(minX)));
  out.bx1 = std::min(targetWidth, static_cast<int>(std::ceil(maxX)));
  if (out.y0 >= out.y1 || out.bx0 >= out.bx1) return false;
  out.inverse = inverse;
  out.op = op;
  out.mask = mask;
  out.maskStride = maskStride;
  const double du = inverse.xx, dv = inverse.yx;
  // Sample positions in 16.16 fixed point, measured from the padded picture's corner and
  // shifted half a pixel so that integer parts name the upper-left texel of the 2 x 2 block.
  out.fixDu = static_cast<int64_t>(std::llround(du * 65536.0));
  out.fixDv = static_cast<int64_t>(std::llround(dv * 65536.0));
  // The margin keeps rounding from cutting a visible pixel; what it lets in is trimmed exactly.
  constexpr double kMargin = 1.0 / 64;
  auto widened = [&](double slope, const Padded::Range& r) {
    const Cut c = makeCut(slope, r.lo - kMargin, r.hi + kMargin);
    return Stamp::Cut{c.inverse, c.lo, c.hi};
  };
  out.cuts[0] = widened(du, picture->s);
  out.cuts[1] = widened(dv, picture->t);
  out.cuts[2] = widened(du + dv, picture->sum);
  out.cuts[3] = widened(du - dv, picture->diff);
  out.picture = std::move(picture);
  return true;
}

void StampRasterizer::drawRows(const Stamp& stamp, unsigned char* target, int targetStride,
                               int rowFrom, int rowTo, int colFrom, int colTo) {
  const Padded& picture = *stamp.picture;
  const cairo_matrix_t& inverse = stamp.inverse;
  const int y0 = std::max(stamp.y0, rowFrom), y1 = std::min(stamp.y1, rowTo);
  const int bx0 = stamp.bx0, bx1 = stamp.bx1;
  const int pw = picture.width + 2;
  const uint32_t* pix = picture.pixels.data();
  const uint8_t* clear = picture.clearBlocks.empty() ? nullptr : picture.clearBlocks.data();
  const double du = inverse.xx, dv = inverse.yx;
  const int64_t fixDu = stamp.fixDu, fixDv = stamp.fixDv;
  const int64_t maxU = static_cast<int64_t>(picture.width) << 16;
  const int64_t maxV = static_cast<int64_t>(picture.height) << 16;
  auto cut = [](const Stamp::Cut& c) { return Cut{c.inverse, c.lo, c.hi}; };
  const Cut cuts[4] = {cut(stamp.cuts[0]), cut(stamp.cuts[1]), cut(stamp.cuts[2]),
                       cut(stamp.cuts[3])};

  for (int y = y0; y < y1; ++y) {
    const double cy = y + 0.5;
    const double ub = inverse.xy * cy + inverse.x0;  // u at x = 0 (before adding du * x)
    const double vb = inverse.yy * cy + inverse.y0;
    double lo = bx0, hi = bx1;
    narrow(ub, du, picture.width, lo, hi);
    narrow(vb, dv, picture.height, lo, hi);
    int x = std::max(bx0, static_cast<int>(std::ceil(lo)));
    const int xEnd = std::min(bx1, static_cast<int>(std::floor(hi)) + 1);
    if (x >= xEnd) continue;
    auto* row = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * targetStride);
    const unsigned char* mrow =
        stamp.mask ? stamp.mask + static_cast<ptrdiff_t>(y) * stamp.maskStride : nullptr;
    // Every sample of the row is this start plus whole steps, so where a span begins never
    // changes the positions (and so the pixels) it draws.
    int64_t U = roundToInt64((ub + du * (x + 0.5)) * 65536.0);
    int64_t V = roundToInt64((vb + dv * (x + 0.5)) * 65536.0);
    // The span comes from floating point; trim its ends so every sample lies inside.
    auto inside = [&](int64_t u, int64_t v) { return u >= 0 && v >= 0 && u < maxU && v < maxV; };
    while (x < xEnd && !inside(U, V)) {
      ++x;
      U += fixDu;
      V += fixDv;
    }
    int last = xEnd - 1;
    while (last >= x && !inside(U + fixDu * (last - x), V + fixDv * (last - x))) --last;
    if (last < x) continue;
    int64_t su64 = U + (1 << 15);  // +1 border -0.5 centre
    int64_t sv64 = V + (1 << 15);
    if (clear != nullptr) {
      // Off the octagon around the visible blocks every sample is clear.
      const double sb = ub + 0.5, tb = vb + 0.5;
      double cutLo = x, cutHi = last + 1;
      narrowBy(cuts[0], sb, cutLo, cutHi);
      narrowBy(cuts[1], tb, cutLo, cutHi);
      narrowBy(cuts[2], sb + tb, cutLo, cutHi);
      narrowBy(cuts[3], sb - tb, cutLo, cutHi);
      const int from = std::max(x, static_cast<int>(std::ceil(cutLo)));
      last = std::min(last, static_cast<int>(std::floor(cutHi)));
      if (last < from) continue;
      su64 += fixDu * (from - x);
      sv64 += fixDv * (from - x);
      x = from;
      // Samples on fully transparent blocks change nothing: leave them off both ends.
      auto blank = [&](int64_t u, int64_t v) {
        return clear[static_cast<size_t>(v >> 16) * pw + static_cast<size_t>(u >> 16)] != 0;
      };
      while (x <= last && blank(su64, sv64)) {
        ++x;
        su64 += fixDu;
        sv64 += fixDv;
      }
      while (last >= x && blank(su64 + fixDu * (last - x), sv64 + fixDv * (last - x))) --last;
      if (last < x) continue;
    }
    // Only now the columns asked for: the span's ends above never depend on them, and every
    // sample is the start plus whole steps.
    if (x < colFrom) {
      su64 += fixDu * (colFrom - x);
      sv64 += fixDv * (colFrom - x);
      x = colFrom;
    }
    last = std::min(last, colTo - 1);
    if (last < x) continue;
    const auto su = static_cast<int32_t>(su64);
    const auto sv = static_cast<int32_t>(sv64);
    const auto dsu = static_cast<int32_t>(fixDu), dsv = static_cast<int32_t>(fixDv);
    switch (stamp.op) {
      case Op::OVER:
        drawSpanMasked<Op::OVER>(mrow != nullptr, row, mrow, x, last + 1, su, sv, dsu, dsv, pix,
                                 pw);
        break;
      case Op::ADD:
        drawSpanMasked<Op::ADD>(mrow != nullptr, row, mrow, x, last + 1, su, sv, dsu, dsv, pix, pw);
        break;
      case Op::DEST_OUT:
        drawSpanMasked<Op::DEST_OUT>(mrow != nullptr, row, mrow, x, last + 1, su, sv, dsu, dsv, pix,
                                     pw);
        break;
    }
  }
}

void StampRasterizer::draw(const Padded& picture, const cairo_matrix_t& pictureToDevice,
                           cairo_surface_t* target, Op op, cairo_surface_t* mask) {
  const unsigned char* mdata = nullptr;
  int mstride = 0;
  if (mask != nullptr) {
    cairo_surface_flush(mask);
    mdata = cairo_image_surface_get_data(mask);
    mstride = cairo_image_surface_get_stride(mask);
  }
  // The caller keeps the picture alive for the call; the stamp only borrows it.
  Stamp stamp;
  if (!prepare(std::shared_ptr<const Padded>(&picture, [](const Padded*) {}), pictureToDevice,
               cairo_image_surface_get_width(target), cairo_image_surface_get_height(target), op,
               mdata, mstride, stamp)) {
    return;
  }
  cairo_surface_flush(target);
  drawRows(stamp, cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
           stamp.y0, stamp.y1);
  cairo_surface_mark_dirty_rectangle(target, stamp.bx0, stamp.y0, stamp.bx1 - stamp.bx0,
                                     stamp.y1 - stamp.y0);
}

}  // namespace engine::render
