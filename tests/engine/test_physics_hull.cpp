// The convex hull of a polygon shape: the physics library's hull routine reads one point past
// the ones it writes, so the buffer a shape hands it must have room for that point.
//
// This program stands in for the library's cpConvexHull. While a test arms it, the stand-in
// gives the real routine a copy of the caller's buffer that ends right at an unmapped page, so
// any read or write past the caller's buffer ends the test with a fault (under ASan the
// buffer's size is exact; with glibc's malloc it is the usable size of the block).

#include <chipmunk/chipmunk.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/physics/PhysicsShape.h"
#include "engine/testing/Harness.h"

namespace {

bool guardArmed = false;
int guardedCalls = 0;

using HullFn = int (*)(int, const cpVect*, cpVect*, int*, cpFloat);

HullFn realHull() {
  static HullFn fn = reinterpret_cast<HullFn>(dlsym(RTLD_NEXT, "cpConvexHull"));
  return fn;
}

}  // namespace

extern "C" int cpConvexHull(int count, const cpVect* verts, cpVect* result, int* first,
                            cpFloat tol) {
  if (!guardArmed) return realHull()(count, verts, result, first, tol);
  ++guardedCalls;
  const size_t size = malloc_usable_size(result);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t span = (size + page - 1) / page * page;
  auto* base = static_cast<unsigned char*>(
      mmap(nullptr, span + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (base == MAP_FAILED) return 0;
  mprotect(base + span, page, PROT_NONE);
  auto* scratch = reinterpret_cast<cpVect*>(base + span - size);
  std::memcpy(scratch, result, size);
  const int n = realHull()(count, verts == result ? scratch : verts, scratch, first, tol);
  std::memcpy(result, scratch, size);
  munmap(base, span + page);
  return n;
}

namespace engine {
namespace {

struct HullCase {
  const char* name;
  std::vector<Vec2> points;
  std::vector<Vec2> hull;  // its corners, in any order
  float area;
};

std::vector<Vec2> sorted(std::vector<Vec2> points) {
  std::sort(points.begin(), points.end(),
            [](const Vec2& a, const Vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return points;
}

class PhysicsHull : public ::testing::TestWithParam<HullCase> {
 protected:
  void TearDown() override { guardArmed = false; }
  testing::Harness harness_;
};

TEST_P(PhysicsHull, PolygonHullStaysInsideItsBuffer) {
  const HullCase& c = GetParam();
  guardArmed = true;
  guardedCalls = 0;
  PhysicsShape* shape =
      PhysicsShape::createPolygon(c.points.data(), static_cast<int>(c.points.size()));
  guardArmed = false;
  ASSERT_EQ(guardedCalls, 1) << "the shape computes its hull once, through the library";
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(sorted(shape->getPoints()), sorted(c.hull));
  EXPECT_FLOAT_EQ(shape->getArea(), c.area);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, PhysicsHull,
    ::testing::Values(
        // The reported outline: a wide slab whose right side is one point off square.
        HullCase{"slab",
                 {{-449, -30}, {450, -30}, {450, 30}, {-450, 30}},
                 {{-450, 30}, {-449, -30}, {450, -30}, {450, 30}},
                 899.5f * 60.f},
        HullCase{"triangle", {{0, 0}, {10, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}}, 50.f},
        // An inner point and a point on an edge are dropped from the hull.
        HullCase{"square_with_inner_points",
                 {{0, 0}, {5, 5}, {10, 0}, {10, 10}, {0, 10}, {5, 0}},
                 {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                 100.f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
