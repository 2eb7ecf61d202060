#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Texture2D.h"

namespace layouttest {

namespace {

bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

engine::Color4B pixelAt(const engine::RenderSurface& screen, const engine::Vec2& at) {
  return screen.getPixel(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
}

std::string rgb(const engine::Color4B& c) {
  std::ostringstream s;
  s << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
  return s.str();
}

}  // namespace

void expectPlaced(const std::vector<Placement>& rows) {
  for (const Placement& row : rows) {
    SCOPED_TRACE(row.what);
    if (!row.node) {
      ADD_FAILURE() << "not in the scene";
      continue;
    }
    if (row.parent) {
      EXPECT_EQ(row.node->getParent(), row.parent);
    }
    EXPECT_EQ(row.node->getPosition(), row.at);
    EXPECT_EQ(row.node->getLocalZOrder(), row.z);
    if (row.scale) {
      EXPECT_FLOAT_EQ(row.node->getScale(), *row.scale);
    }
    if (row.shown) {
      EXPECT_EQ(row.node->isVisible(), *row.shown);
    }
  }
}

void expectPicturesPlaced(const engine::testing::Harness& h, const engine::Node* parent,
                          const std::vector<PicturePlacement>& rows) {
  std::vector<Placement> placements;
  for (const PicturePlacement& row : rows) {
    placements.push_back({row.file, h.findByPicture(row.file), parent, row.at, row.z});
  }
  expectPlaced(placements);
}

std::unique_ptr<engine::RenderSurface> screenshot(engine::Scene* scene) {
  auto screen = std::make_unique<engine::RenderSurface>(1024, 768);
  engine::Renderer::renderScene(scene, *screen);
  return screen;
}

::testing::AssertionResult shows(const engine::RenderSurface& screen, const engine::Sprite* sprite,
                                 const engine::Vec2& at, int tolerance) {
  if (!sprite || !sprite->getTexture()) return ::testing::AssertionFailure() << "no picture";
  const engine::Vec2 local = sprite->convertToNodeSpace(at);
  const engine::Rect& frame = sprite->getTextureRect();
  if (local.x < 0 || local.y < 0 || local.x >= frame.size.width || local.y >= frame.size.height) {
    return ::testing::AssertionFailure()
           << sprite->getResourceName() << " does not reach (" << at.x << ", " << at.y << ")";
  }
  // Texture rows run from the top, content points from the bottom.
  const engine::Color4B want = sprite->getTexture()->getPixel(
      static_cast<int>(frame.origin.x + local.x),
      static_cast<int>(frame.origin.y + frame.size.height - local.y));
  const engine::Color4B seen = pixelAt(screen, at);
  if (want.a == 255 && near(seen, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "at (" << at.x << ", " << at.y << ") the screen shows " << rgb(seen) << ", not "
         << sprite->getResourceName() << "'s " << rgb(want) << " (alpha " << int(want.a) << ")";
}

::testing::AssertionResult showsWhole(const engine::RenderSurface& screen,
                                      const engine::Sprite* sprite) {
  if (!sprite || !sprite->getTexture()) return ::testing::AssertionFailure() << "no picture";
  const engine::Size size = sprite->getTextureRect().size;
  // Clear of the placeholder's border, whose edge pixels blend with their neighbours.
  const float in = 3.f + std::min(size.width, size.height) / 20.f;
  const engine::Vec2 points[] = {{in, in},
                                 {size.width - in, in},
                                 {in, size.height - in},
                                 {size.width - in, size.height - in},
                                 {size.width / 2, size.height / 2}};
  for (const engine::Vec2& local : points) {
    ::testing::AssertionResult one = shows(screen, sprite, sprite->convertToWorldSpace(local));
    if (!one) return one;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsColour(const engine::RenderSurface& screen, const engine::Vec2& at,
                                       const engine::Color3B& colour, int tolerance) {
  const engine::Color4B seen = pixelAt(screen, at);
  if (near(seen, engine::Color4B(colour, 255), tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << at.x << ", " << at.y << ") the screen shows "
                                       << rgb(seen) << ", not "
                                       << rgb(engine::Color4B(colour, 255));
}

int changedPixels(const engine::RenderSurface& before, const engine::RenderSurface& after,
                  const engine::Rect& area) {
  int changed = 0;
  for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y) {
    for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
      if (!near(before.getPixel(x, y), after.getPixel(x, y), 8)) ++changed;
    }
  }
  return changed;
}

}  // namespace layouttest
