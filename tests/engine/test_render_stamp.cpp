// Scaled, rotated, tinted stamps checked pixel by pixel against a plain floating-point model of
// a GL quad: every pixel whose centre lies inside gets the picture sampled bilinearly (clamped
// at its edges), tinted, faded and blended on premultiplied pixels. The rows cover the widths
// and angles that send spans through the wide vector paths, their narrower tails and the
// per-pixel remainder, pictures with transparent corners (which spans skip), and the painting,
// additive and erasing factor pairs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

using rendertest::makeTexture;

using Paint = std::function<Color4B(int, int)>;  // straight colour at (x, row from the top)

// Gentle gradients in every channel, different along x and y, so that a sample from the wrong
// texel, the wrong weight or the wrong lane is far off while the arithmetic's rounding is not.
Color4B gradient(int x, int y) {
  return {static_cast<uint8_t>(20 + 18 * x), static_cast<uint8_t>(30 + 21 * y),
          static_cast<uint8_t>(230 - 15 * x), static_cast<uint8_t>(250 - 9 * (x + y))};
}

// A soft disc: transparent corners, alpha falling towards the rim and then to nothing, so that
// a span cut short inside the disc shows.
Color4B softDisc(int x, int y) {
  const double d = std::hypot(x + 0.5 - 6.0, y + 0.5 - 5.0) / 5.0;
  const double a = d >= 1 ? 0 : d < 0.5 ? 255 : 255 - 300 * (d - 0.5);
  Color4B c = gradient(x, y);
  c.a = static_cast<uint8_t>(std::lround(a));
  return c;
}

constexpr int kPictureW = 12, kPictureH = 10;  // not square, so u and v cannot be confused
constexpr int kTarget = 48;
const Color4B kGround(40, 90, 160, 180);  // straight; the target starts with it everywhere

struct StampCase {
  const char* name;
  bool disc;  // the soft disc instead of the full gradient
  float scale;
  float angle;  // degrees, clockwise
  Vec2 position;
  Color3B tint;
  uint8_t opacity;
  BlendFunc blend;
};

struct Rgba {
  double r, g, b, a;  // premultiplied, 0..255
};

// The reference picture, premultiplied as the texture stores it.
std::vector<Rgba> referencePicture(const Paint& paint) {
  std::vector<Rgba> px;
  for (int y = 0; y < kPictureH; ++y) {
    for (int x = 0; x < kPictureW; ++x) {
      Color4B c = Image::premultiply(paint(x, y));
      px.push_back({double(c.r), double(c.g), double(c.b), double(c.a)});
    }
  }
  return px;
}

// The expected target pixel at column x, row from the top; `ambiguous` when the pixel centre
// lies so close to the quad's edge that coverage may fairly go either way.
Rgba expectedPixel(const StampCase& c, const std::vector<Rgba>& picture, int x, int row,
                   bool& ambiguous) {
  const Color4B g = Image::premultiply(kGround);
  const Rgba ground{double(g.r), double(g.g), double(g.b), double(g.a)};
  // Target point of the pixel centre, y up, relative to the stamp's position.
  const double px = x + 0.5 - c.position.x, py = (kTarget - row - 0.5) - c.position.y;
  // Undo the clockwise rotation and the scale, then the middle anchor.
  const double rad = c.angle * M_PI / 180.0;
  const double nx = (px * std::cos(rad) - py * std::sin(rad)) / c.scale + kPictureW / 2.0;
  const double ny = (px * std::sin(rad) + py * std::cos(rad)) / c.scale + kPictureH / 2.0;
  const double u = nx, v = kPictureH - ny;  // picture space, rows from the top
  constexpr double kEdge = 1e-3;
  ambiguous = std::fabs(u) < kEdge || std::fabs(v) < kEdge || std::fabs(u - kPictureW) < kEdge ||
              std::fabs(v - kPictureH) < kEdge;
  if (u < 0 || v < 0 || u >= kPictureW || v >= kPictureH) return ground;
  const double su = u - 0.5, sv = v - 0.5;
  const int i0 = static_cast<int>(std::floor(su)), j0 = static_cast<int>(std::floor(sv));
  const double fu = su - i0, fv = sv - j0;
  auto texel = [&](int i, int j) {
    return picture[static_cast<size_t>(std::clamp(j, 0, kPictureH - 1)) * kPictureW +
                   std::clamp(i, 0, kPictureW - 1)];
  };
  auto mix = [](const Rgba& a, const Rgba& b, double f) {
    return Rgba{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                a.a + (b.a - a.a) * f};
  };
  const Rgba s0 = mix(mix(texel(i0, j0), texel(i0 + 1, j0), fu),
                      mix(texel(i0, j0 + 1), texel(i0 + 1, j0 + 1), fu), fv);
  const double k = c.opacity / 255.0;
  const Rgba s{s0.r * c.tint.r / 255.0 * k, s0.g * c.tint.g / 255.0 * k,
               s0.b * c.tint.b / 255.0 * k, s0.a * k};
  const double take = c.blend.src == blend::ONE ? 1.0 : 0.0;
  const double keep = c.blend.dst == blend::ONE ? 1.0 : 1 - s.a / 255.0;
  auto out = [&](double src, double dst) { return std::min(255.0, src * take + dst * keep); };
  return {out(s.r, ground.r), out(s.g, ground.g), out(s.b, ground.b), out(s.a, ground.a)};
}

void PrintTo(const StampCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderStampTest : public testing::EngineTest,
                        public ::testing::WithParamInterface<StampCase> {};

TEST_P(RenderStampTest, MatchesTheFloatingPointQuad) {
  const StampCase& c = GetParam();
  const Paint paint = c.disc ? Paint(softDisc) : Paint(gradient);
  Sprite* stamp = Sprite::createWithTexture(makeTexture(kPictureW, kPictureH, paint));
  stamp->setScale(c.scale);
  stamp->setRotation(c.angle);
  stamp->setPosition(c.position);
  stamp->setColor(c.tint);
  stamp->setOpacity(c.opacity);
  stamp->setBlendFunc(c.blend);
  RenderTexture* rt = RenderTexture::create(kTarget, kTarget);
  rt->clear(kGround.r / 255.f, kGround.g / 255.f, kGround.b / 255.f, kGround.a / 255.f);
  rt->begin();
  rt->visit(stamp);
  rt->end();

  const std::vector<Rgba> picture = referencePicture(paint);
  // Rounding: 7-bit sample weights, truncating interpolation, tint and blend to bytes.
  constexpr double kTolerance = 3.0;
  int covered = 0, wrong = 0;
  std::string firstWrong;
  for (int row = 0; row < kTarget; ++row) {
    for (int x = 0; x < kTarget; ++x) {
      bool ambiguous = false;
      const Rgba want = expectedPixel(c, picture, x, row, ambiguous);
      if (ambiguous) continue;
      const Color4B got = rt->getPixel(x, kTarget - 1 - row);
      const Color4B ground = Image::premultiply(kGround);
      if (got != ground) ++covered;
      const double off = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g),
                                   std::fabs(got.b - want.b), std::fabs(got.a - want.a)});
      if (off > kTolerance && wrong++ == 0) {
        firstWrong = "(" + std::to_string(x) + ", row " + std::to_string(row) + ") got " +
                     std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                     std::to_string(got.b) + "," + std::to_string(got.a) + " expected " +
                     std::to_string(want.r) + "," + std::to_string(want.g) + "," +
                     std::to_string(want.b) + "," + std::to_string(want.a);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << c.name << ": first at " << firstWrong;
  EXPECT_GT(covered, 0) << c.name << ": the stamp left no mark";
}

const BlendFunc kPaint{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc kEraser{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc kAdd{blend::ONE, blend::ONE};
const Color3B kPlain{255, 255, 255};
const Color3B kCoral{250, 98, 82};

INSTANTIATE_TEST_SUITE_P(
    Stamps, RenderStampTest,
    ::testing::Values(
        // The brush sizes of the drawing page, at assorted angles and sub-pixel positions.
        StampCase{"small upright", false, 0.7f, 0.f, {24.f, 24.f}, kPlain, 255, kPaint},
        StampCase{"small turned", false, 0.7f, 37.f, {20.3f, 25.6f}, kCoral, 200, kPaint},
        StampCase{"medium turned", false, 1.4f, 123.f, {23.7f, 24.2f}, kCoral, 200, kPaint},
        StampCase{"large turned", false, 2.1f, 211.f, {24.1f, 23.9f}, kCoral, 200, kPaint},
        StampCase{"large quarter turn", false, 2.1f, 90.f, {24.f, 24.f}, kPlain, 255, kPaint},
        StampCase{"wide diagonal", false, 3.3f, 45.f, {24.5f, 24.5f}, kCoral, 200, kPaint},
        StampCase{"nearly flat", false, 3.0f, 359.f, {23.2f, 24.8f}, {90, 200, 255}, 120, kPaint},
        // Soft brushes: transparent corners are left off the spans.
        StampCase{"disc medium", true, 1.4f, 17.f, {24.f, 24.f}, kCoral, 200, kPaint},
        StampCase{"disc large", true, 2.1f, 301.f, {23.4f, 24.7f}, kCoral, 200, kPaint},
        StampCase{"disc upright", true, 3.5f, 0.f, {24.f, 24.f}, kPlain, 255, kPaint},
        // Magnified far enough that span ends are trimmed over long runs of clear samples.
        StampCase{"disc huge turned", true, 4.6f, 33.f, {24.3f, 23.6f}, kCoral, 200, kPaint},
        StampCase{"disc huge steep", true, 4.2f, 261.f, {23.8f, 24.4f}, kPlain, 255, kEraser},
        // Half off the target: spans are cut at its edges.
        StampCase{"over the corner", false, 2.1f, 66.f, {3.f, 44.f}, kCoral, 200, kPaint},
        StampCase{"disc over the edge", true, 2.1f, 250.f, {46.f, 10.f}, kCoral, 200, kPaint},
        // Additive stamps saturate.
        StampCase{"additive turned", false, 2.1f, 28.f, {24.4f, 23.3f}, kCoral, 160, kAdd},
        StampCase{"additive disc", true, 1.4f, 342.f, {24.f, 24.f}, kPlain, 255, kAdd},
        // The eraser takes away by the stamp's alpha.
        StampCase{"eraser turned", false, 2.1f, 160.f, {24.f, 24.f}, kPlain, 200, kEraser},
        StampCase{"eraser disc", true, 1.4f, 75.f, {22.6f, 25.1f}, kPlain, 255, kEraser}),
    [](const ::testing::TestParamInfo<StampCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
}  // namespace engine
