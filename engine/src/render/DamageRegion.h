#pragma once
// The part of a target that a frame draws again: a few disjoint pixel boxes. Boxes that
// overlap, or lie so close that one box costs hardly more than two, are joined, so every pixel
// lies in at most one box and drawing each box once draws every damaged pixel exactly once.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::render {

// Device pixels [left, right) x [top, bottom), y down.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool empty() const { return left >= right || top >= bottom; }
  int64_t area() const { return empty() ? 0 : int64_t{right - left} * (bottom - top); }
  bool intersects(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  Box intersect(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  Box unite(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// The boxes of `from` (disjoint) without the pixels of `cut`, still disjoint.
std::vector<Box> subtract(const std::vector<Box>& from, const Box& cut);
// Whether any of the boxes meets `box`.
bool meets(const std::vector<Box>& boxes, const Box& box);

class DamageRegion {
 public:
  // At most this many boxes; beyond it the two whose joining adds the least area are joined.
  static constexpr size_t kMaxBoxes = 12;

  DamageRegion(int width, int height) : width_(width), height_(height) {}

  // Adds a box, cut to the target.
  void add(const Box& box);
  // The whole target.
  void addWhole();
  bool empty() const { return boxes_.empty(); }
  bool whole() const;
  const std::vector<Box>& boxes() const { return boxes_; }
  int64_t area() const;
  // Whether `box` meets any damaged pixel.
  bool intersects(const Box& box) const;

 private:
  void insert(Box box);

  int width_;
  int height_;
  std::vector<Box> boxes_;
};

}  // namespace engine::render
