#pragma once
// The drawing the page benchmarks give their story pages: 300 x 300, like a child's, an opaque
// disc of one palette colour on transparency, written as a PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/textures/Image.h"

namespace benchsupport {

inline void writeChildDrawing(const std::string& path) {
  constexpr int kSide = 300;
  std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      if (dx * dx + dy * dy > 140 * 140) continue;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
      p[0] = 98, p[1] = 224, p[2] = 255, p[3] = 255;
    }
  }
  engine::Image image;
  image.initWithRawData(rgba.data(), kSide, kSide, true);
  image.saveToFile(path);
}

}  // namespace benchsupport
