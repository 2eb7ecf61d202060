#include "DamageRegion.h"

#include <limits>

namespace engine::render {

namespace {

// Two boxes are drawn as one when they overlap, or when their joint box is hardly larger than
// the two: each box costs every draw that meets it a little set-up of its own.
bool worthJoining(const Box& a, const Box& b) {
  if (a.intersects(b)) return true;
  const int64_t apart = a.area() + b.area();
  return a.unite(b).area() <= apart + apart / 8 + 512;
}

}  // namespace

std::vector<Box> subtract(const std::vector<Box>& from, const Box& cut) {
  std::vector<Box> out;
  for (const Box& b : from) {
    if (!b.intersects(cut)) {
      out.push_back(b);
      continue;
    }
    const Box in = b.intersect(cut);
    // The bands above and below the cut, then what is left and right of it between them.
    const Box parts[4] = {{b.left, b.top, b.right, in.top},
                          {b.left, in.bottom, b.right, b.bottom},
                          {b.left, in.top, in.left, in.bottom},
                          {in.right, in.top, b.right, in.bottom}};
    for (const Box& p : parts) {
      if (!p.empty()) out.push_back(p);
    }
  }
  return out;
}

bool meets(const std::vector<Box>& boxes, const Box& box) {
  for (const Box& b : boxes) {
    if (b.intersects(box)) return true;
  }
  return false;
}

void DamageRegion::add(const Box& box) {
  const Box cut = box.intersect({0, 0, width_, height_});
  if (cut.empty()) return;
  insert(cut);
  // Most of the target: one box draws it with the least set-up.
  if (area() * 4 >= int64_t{width_} * height_ * 3) addWhole();
}

void DamageRegion::addWhole() {
  boxes_.clear();
  if (width_ > 0 && height_ > 0) boxes_.push_back({0, 0, width_, height_});
}

bool DamageRegion::whole() const {
  return boxes_.size() == 1 && boxes_[0] == Box{0, 0, width_, height_};
}

int64_t DamageRegion::area() const {
  int64_t sum = 0;
  for (const Box& b : boxes_) sum += b.area();
  return sum;
}

bool DamageRegion::intersects(const Box& box) const {
  return meets(boxes_, box);
}

void DamageRegion::insert(Box box) {
  // Joining can make the box meet others it did not meet before: go round until none is left.
  for (size_t i = 0; i < boxes_.size();) {
    if (worthJoining(boxes_[i], box)) {
      box = box.unite(boxes_[i]);
      boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  boxes_.push_back(box);
  if (boxes_.size() <= kMaxBoxes) return;
  size_t bestA = 0, bestB = 1;
  int64_t bestGrowth = std::numeric_limits<int64_t>::max();
  for (size_t a = 0; a < boxes_.size(); ++a) {
    for (size_t b = a + 1; b < boxes_.size(); ++b) {
      const int64_t growth =
          boxes_[a].unite(boxes_[b]).area() - boxes_[a].area() - boxes_[b].area();
      if (growth < bestGrowth) bestGrowth = growth, bestA = a, bestB = b;
    }
  }
  const Box joined = boxes_[bestA].unite(boxes_[bestB]);
  boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bestB));
  boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bestA));
  insert(joined);
}

}  // namespace engine::render
