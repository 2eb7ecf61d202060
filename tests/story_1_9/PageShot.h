#pragma once
// Helpers for the story page suites of pages 6 to 9: a drawing fixture of one flat colour, a
// headless screenshot of the running scene read back, and the colour that a generated
// placeholder picture shows at a point, to compare where a page puts its pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Management.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"

namespace pageshot {

// An opaque w x h picture of one colour, unlike any placeholder's calm colours.
inline const engine::Color4B kDrawingColour{220, 40, 160, 255};

// Writes the drawing to the writable `folder` ("my" or "temp") + "/" + name and makes it the
// album picture (story mode) or the gallery picture (cloud mode) of the shared app state.
inline std::string writeDrawing(engine::testing::Harness& h, const std::string& folder,
                                const std::string& name, int w = 300, int hgt = 300) {
  const std::string path = h.writablePath() + folder + "/" + name;
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(w) * hgt * 4);
  for (int i = 0; i < w * hgt; ++i) {
    rgba.insert(rgba.end(),
                {kDrawingColour.r, kDrawingColour.g, kDrawingColour.b, kDrawingColour.a});
  }
  engine::Image image;
  image.initWithRawData(rgba.data(), w, hgt, true);
  image.saveToFile(path);
  Management* m = Management::sharedManagement();
  (folder == "temp" ? m->cloudFileName : m->albumFileName) = name;
  return path;
}

inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 8) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(const engine::Color4B& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A screenshot of the running scene, sampled in points with y up.
class Shot {
 public:
  bool take(engine::testing::Harness& h) {
    const std::string path = h.writablePath() + "page_shot.png";
    return engine::Renderer::saveScreenshot(h.runningScene(), path) &&
           image_.initWithImageFile(path);
  }
  engine::Color4B at(float x, float y) const {
    return image_.getPixel(static_cast<int>(x), image_.getHeight() - 1 - static_cast<int>(y));
  }

 private:
  engine::Image image_;
};

// The colour of a generated picture at the fraction (fx, fy) of its size from its lower-left
// corner; placeholders are flat there, away from their caption in the middle and their border.
inline engine::Color4B pictureColour(const std::string& resource, float fx = 0.2f,
                                     float fy = 0.2f) {
  engine::Image image;
  if (!image.initWithImageFile(engine::testing::Harness::defaultResourceDir() + "/" + resource)) {
    ADD_FAILURE() << "no picture " << resource;
    return {};
  }
  const int x = static_cast<int>(fx * static_cast<float>(image.getWidth()));
  const int y = static_cast<int>((1.f - fy) * static_cast<float>(image.getHeight()));
  return image.getPixel(x, y);
}

}  // namespace pageshot
