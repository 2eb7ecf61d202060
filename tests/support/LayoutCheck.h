#pragma once
// Layout checks: where elements stand in the scene (a table of places, layers, scales and
// visibility) and, on headless screenshots, whether a picture shows at a point of the screen
// (the element is there and nothing covers it), which colour a point shows, and how much of a
// rectangle two screenshots differ in.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/RenderSurface.h"

namespace engine {
class Node;
class Scene;
class Sprite;
namespace testing {
class Harness;
}  // namespace testing
}  // namespace engine

namespace layouttest {

// Where one element stands: `what` names it in failures; it hangs on `parent` (null: not
// checked) at `at` in z-order `z`, and, where the row gives them, has the scale `scale` and
// shows or is hidden as `shown` says.
struct Placement {
  std::string what;
  const engine::Node* node;
  const engine::Node* parent;
  engine::Vec2 at;
  int z;
  std::optional<float> scale = {};
  std::optional<bool> shown = {};
};
// Checks every row; a row without its node fails and is passed over.
void expectPlaced(const std::vector<Placement>& rows);
// Where the picture `file` (named as the code names it) stands.
struct PicturePlacement {
  std::string file;
  engine::Vec2 at;
  int z;
};
// expectPlaced for the first sprite of each picture in the running scene of `h`, each on
// `parent` (null: not checked).
void expectPicturesPlaced(const engine::testing::Harness& h, const engine::Node* parent,
                          const std::vector<PicturePlacement>& rows);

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
