#pragma once
// Small pictures and pixel checks shared by the renderer suites.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace engine::rendertest {

// A w x h texture whose straight colour at (x, row from the top) is `paint(x, row)`.
inline Texture2D* makeTexture(int w, int h, const std::function<Color4B(int, int)>& paint) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color4B c = Image::premultiply(paint(x, y));
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  auto* t = new Texture2D();
  t->initWithData(px.data(), w, h);
  t->autorelease();
  return t;
}

inline Sprite* solidSprite(int w, int h, const Color4B& straight) {
  return Sprite::createWithTexture(makeTexture(w, h, [&](int, int) { return straight; }));
}

// Channels equal within `tolerance` (rounding differs by one between compositing paths).
inline ::testing::AssertionResult near(const Color4B& actual, const Color4B& expected,
                                       int tolerance = 1) {
  auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
      off(actual.a, expected.a)) {
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
           << int(actual.a) << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
           << int(expected.b) << "," << int(expected.a) << ")";
  }
  return ::testing::AssertionSuccess();
}

// True when every pixel of the target is fully transparent black.
inline bool allTransparent(const RenderTexture& rt) {
  for (int y = 0; y < rt.getPixelsHigh(); ++y) {
    for (int x = 0; x < rt.getPixelsWide(); ++x) {
      if (rt.getPixel(x, y) != Color4B(0, 0, 0, 0)) return false;
    }
  }
  return true;
}

}  // namespace engine::rendertest
