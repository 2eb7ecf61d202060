#pragma once
// The software renderer: draws a node tree in drawing order onto a RenderSurface, honouring
// transforms and anchors, displayed opacity and colour (a tint multiplies the picture), any
// GL-style blend-factor pair on premultiplied pixels, clipping nodes and clipping rectangles.
//
// Drawing order: a node's children with negative local z first, then the node, then its other
// children; across the whole tree a higher global z is drawn later, ties in that order.
// The built-in kinds it draws are colour layers, sprites, labels and render targets; any other
// node draws itself by implementing RenderDrawable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace engine {

class FrameDamage;
class Node;
class Renderer;
class RenderSurface;
class Scene;
class Texture2D;

// Nodes that draw a picture of their own (particles, skeletons, ...) implement this next to Node.
class RenderDrawable {
 public:
  virtual ~RenderDrawable() = default;
  // Draws this node's own picture, not its children, through the renderer's primitives; the
  // renderer's current transform maps this node's space (origin at its lower-left corner) to the
  // target, and its opacity and colour are already the displayed ones of this node.
  virtual void draw(Renderer& renderer) = 0;
};

class Renderer {
 public:
  explicit Renderer(RenderSurface& target);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws `root` and its subtree; `parentToTarget` maps the space of root's parent to target
  // points (y up). Invisible nodes and their subtrees are skipped.
  void drawTree(Node* root, const AffineTransform& parentToTarget = AffineTransform::IDENTITY);

  // --- primitives for RenderDrawable nodes, in the current node space -----------------------
  const AffineTransform& getTransform() const { return transform_; }
  // Draws `sourceRect` of the texture (texture pixels, origin top-left) over `destRect` (node
  // points, y up), multiplied by `tint` and `opacity`. A rotated source is stored turned 90
  // degrees clockwise in the texture, as sheet frames are.
  void drawTexture(const Texture2D* texture, const Rect& sourceRect, const Rect& destRect,
                   const Color3B& tint, uint8_t opacity, const BlendFunc& blend,
                   bool rotated = false);
  // A rectangle of one straight (not premultiplied) colour; with the factors (SRC_ALPHA,
  // ONE_MINUS_SRC_ALPHA) this is ordinary alpha blending.
  void fillRect(const Rect& rect, const Color4B& color, const BlendFunc& blend);
  void fillCircle(const Vec2& centre, float radius, const Color4B& color, const BlendFunc& blend);
  // A polygon outline or fill in node points, for debugging shapes.
  void fillPolygon(const Vec2* points, int count, const Color4B& color, const BlendFunc& blend);

  // --- whole scenes ---------------------------------------------------------------------------
  // Draws a scene as the screen shows it: the design resolution scaled to the surface.
  static void renderScene(Scene* scene, RenderSurface& target);
  // Draws a scene as renderScene does, into a target that holds the frame drawn last through
  // `damage`: each frame's draws are compared with the last frame's, and only the rectangles
  // where they differ are cleared to `background` and drawn again (damage.boxes() names them;
  // none when nothing changed, and then nothing is drawn). The pixels are byte for byte those
  // of clearing the whole target to `background` and rendering the scene. A first frame,
  // another target, size, scene or background, or a target changed by other drawing since, is
  // drawn whole.
  static void redrawScene(Scene* scene, RenderSurface& target, const Color4B& background,
                          FrameDamage& damage);
  // Renders `scene` at the view's frame size and writes it as a PNG with alpha to `fullPath`;
  // false (and a log line) when the picture cannot be made or written.
  static bool saveScreenshot(Scene* scene, const std::string& fullPath);

  // --- settings -------------------------------------------------------------------------------
  // Threads that draw a target's queued stamps and copies, each taking interleaved row stripes:
  // 1 draws everything on the calling thread; 0 or less picks the default, the machine's cores
  // up to 8. The pixels are the same for every count. Set it between frames.
  static void setThreadCount(int count);
  static int getThreadCount();
  static int defaultThreadCount();
  // Batches of queued drawing shared out over several threads so far, for tests (small batches
  // are drawn on the calling thread).
  static uint64_t sharedBatchCount();
  // The threads that drew the last such batch: a batch gets as many as its pixels keep busy,
  // up to the thread count.
  static int lastSharedBatchParts();
  // Label rasters drawn so far over the run, for tests: an unchanged label is drawn from its
  // cached raster and adds none.
  static uint64_t labelRasterCount();
  // Stencil masks made so far over the run, for tests: a frame drawn through a FrameDamage takes
  // the mask of a stencil that stays as it was from the frame before, and adds none.
  static uint64_t stencilMaskCount();
  // Pictures kept across frames (textures and targets converted, tinted or faded), for tests.
  static size_t cachedPictureCount();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  AffineTransform transform_;
};

}  // namespace engine
