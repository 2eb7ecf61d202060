#pragma once
// Layout checks on headless screenshots: whether a picture shows at a point of the screen (the
// element is there and nothing covers it), which colour a point shows, and how much of a
// rectangle two screenshots differ in.

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Types.h"
#include "engine/render/RenderSurface.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

namespace layouttest {

// The scene drawn as the 1024 x 768 view shows it.
std::unique_ptr<engine::RenderSurface> screenshot(engine::Scene* scene);

// Whether the screen pixel at `at` (points, y up) is the pixel of `sprite`'s own picture (its
// file or sheet frame, untinted) that lands there, within `tolerance` on each channel.
::testing::AssertionResult shows(const engine::RenderSurface& screen, const engine::Sprite* sprite,
                                 const engine::Vec2& at, int tolerance = 8);
// Whether `sprite` shows whole: its picture near each corner (inside its placeholder border)
// and at its centre.
::testing::AssertionResult showsWhole(const engine::RenderSurface& screen,
                                      const engine::Sprite* sprite);
// Whether the screen pixel at `at` is `colour` within `tolerance`.
::testing::AssertionResult showsColour(const engine::RenderSurface& screen, const engine::Vec2& at,
                                       const engine::Color3B& colour, int tolerance = 8);
// How many pixels of `area` (points, y up) differ between two screenshots by more than 8 on
// some channel.
int changedPixels(const engine::RenderSurface& before, const engine::RenderSurface& after,
                  const engine::Rect& area);

}  // namespace layouttest
