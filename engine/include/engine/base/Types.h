/*
 * Supplies the plain value types and the arithmetic on them that geometry, colour and blending
 * code needs, all of it inline in the header. Points and sizes make up rectangles, and a transform
 * maps points, chains with another transform, inverts itself or maps a rectangle to its bounding
 * box. Operators return new values, apart from the compound assignments on vectors, which change
 * their left side. Equality compares fields exactly, with no tolerance for float rounding.
 */
#pragma once
// Value types shared by the whole engine: points, sizes, rectangles, colours, blend factors
// and 2D affine transforms. Units are points (1 point = 1 pixel), origin bottom-left, y up.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  // Needs no square root, so it suits comparing lengths; compare it with a squared limit.
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // Scales to length 1, so (3, 4) has length 5 and gives (0.6, 0.8). A zero vector has no
  // direction and comes back as (0, 0), which avoids dividing by zero.
  Vec2 getNormalized() const {
    float l = length();
    return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
  }
  // Only declared here, because a constexpr member of type Vec2 needs the complete type; the
  // inline definitions follow the struct. The other types' constants work the same way.
  static const Vec2 ZERO;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
};
inline constexpr Vec2 Vec2::ZERO{0.f, 0.f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
// Lets the number stand on the left, as in 2.f * v, which a member operator cannot offer.
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
  float width = 0.f;
  float height = 0.f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
  static const Size ZERO;
};
inline constexpr Size Size::ZERO{0.f, 0.f};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMidX() const { return origin.x + size.width / 2.f; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  constexpr float getMidY() const { return origin.y + size.height / 2.f; }
  // Edges are inside: a point on the border counts as contained.
  constexpr bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  constexpr bool intersectsRect(const Rect& r) const {
    // Two rectangles miss each other only if one lies wholly beyond the other on some axis. The
    // comparisons are strict, so sharing an edge counts: x ranges 0 to 10 and 10 to 20 intersect,
    // in line with containsPoint.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
  static const Color3B WHITE;
  static const Color3B BLACK;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
  constexpr Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
  constexpr bool operator==(const Color4B& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

struct Color4F {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr Color4F() = default;
  constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
  constexpr bool operator==(const Color4F& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
};

// GL-style blend factors, with the numeric values GL uses so stored pairs stay recognisable.
namespace blend {
inline constexpr uint32_t ZERO = 0;
inline constexpr uint32_t ONE = 1;
inline constexpr uint32_t SRC_COLOR = 0x0300;
inline constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr uint32_t SRC_ALPHA = 0x0302;
inline constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr uint32_t DST_ALPHA = 0x0304;
inline constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr uint32_t DST_COLOR = 0x0306;
inline constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace blend

// The drawn colour is multiplied by the src factor, the colour already there by the dst factor,
// and the two are added.
struct BlendFunc {
  uint32_t src = blend::ONE;
  uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;
  constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
  // The default for premultiplied pictures.
  static const BlendFunc ALPHA_PREMULTIPLIED;
  // For pictures whose colour is not yet multiplied by alpha: the source factor does that while
  // blending.
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  // Keeps the whole background and adds the source, weighted by its alpha, so overlaps brighten.
  static const BlendFunc ADDITIVE;
  // Source times one plus background times zero: the source replaces what was there.
  static const BlendFunc DISABLE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::SRC_ALPHA,
                                                              blend::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{blend::SRC_ALPHA, blend::ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{blend::ONE, blend::ZERO};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The defaults form the identity. The field order matters, since concat and inverse fill their
  // results by position.
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

  constexpr Vec2 apply(const Vec2& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }
  // this applied after t: (this * t)(p) == this(t(p)).
  constexpr AffineTransform concat(const AffineTransform& t) const {
    // The offset of t passes through this transform's a to d before tx and ty are added. With this
    // moving by (10, 0) and t doubling, (1, 1) becomes (2, 2), then (12, 2); the other order would
    // give (22, 2).
    return {a * t.a + c * t.b,           b * t.a + d * t.b,           a * t.c + c * t.d,
            b * t.c + d * t.d,           a * t.tx + c * t.ty + tx,    b * t.tx + d * t.ty + ty};
  }
  AffineTransform inverse() const {
    float det = a * d - b * c;
    // A zero determinant means the plane is flattened to a line or point and cannot be restored;
    // the identity is returned then.
    if (det == 0.f) return {};
    float id = 1.f / det;
    // For doubling plus a move by (10, 0) the determinant is 4, giving scale 0.5 and tx = -20 *
    // 0.25 = -5, so x = 12 goes back to 1.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  Rect applyToRect(const Rect& r) const;
  static const AffineTransform IDENTITY;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{};

inline Rect AffineTransform::applyToRect(const Rect& r) const {
  // All four corners are mapped, because a rotation or flip can make any of them the extreme one.
  Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
               apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
  // Starting from a real corner rather than 0 keeps the origin out of a box that lies away from
  // it.
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const auto& q : p) {
    minX = std::fmin(minX, q.x); maxX = std::fmax(maxX, q.x);
    minY = std::fmin(minY, q.y); maxY = std::fmax(maxY, q.y);
  }
  // The result is the upright box around the mapped shape. A quarter turn anticlockwise takes (0,
  // 0, 2, 1) to (-1, 0, 1, 2).
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
