#include "engine/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "DamageRegion.h"
#include "DeferredDraws.h"
#include "FrameDamageState.h"
#include "FrameRecord.h"
#include "LabelCache.h"
#include "LabelRenderer.h"
#include "Picture.h"
#include "PictureCache.h"
#include "PixelBlend.h"
#include "StampRasterizer.h"
#include "StripePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// A quadrilateral in device pixels (cairo's space: origin top-left, y down).
struct DeviceQuad {
  double x[4];
  double y[4];
};

std::shared_ptr<cairo_surface_t> adoptSurface(cairo_surface_t* s) {
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

bool usable(const AffineTransform& t) {
  double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
  return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(t.tx) && std::isfinite(t.ty);
}

uint32_t packColor(const Color4B& c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
}

// A picture of w x h premultiplied pixels, multiplied by a tint and an opacity on the way.
// `rgba` says whether the pixels are in the Texture2D layout (bytes R, G, B, A) or already
// cairo's (ARGB32 words, rows `stride` bytes apart). Null when the memory is missing.
std::shared_ptr<render::Picture> tintedPicture(const void* pixels, bool rgba, int w, int h,
                                               int stride, const Color3B& tint, uint8_t opacity) {
  std::shared_ptr<render::Picture> picture;
  try {
    picture = std::make_shared<render::Picture>(w, h);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  uint32_t* out = picture->pixels();
  const uint32_t tr = uint32_t{tint.r} * opacity, tg = uint32_t{tint.g} * opacity,
                 tb = uint32_t{tint.b} * opacity, ta = uint32_t{opacity} * 255;
  const bool plain = tint == Color3B::WHITE && opacity == 255;
  constexpr uint32_t kDiv = 255 * 255;
  for (int y = 0; y < h; ++y) {
    const auto* bytes = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * w * 4;
    const auto* words = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                          static_cast<ptrdiff_t>(y) * stride);
    uint32_t* row = out + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      uint32_t r, g, b, a;
      if (rgba) {
        r = bytes[4 * x], g = bytes[4 * x + 1], b = bytes[4 * x + 2], a = bytes[4 * x + 3];
      } else {
        const uint32_t v = words[x];
        r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff, a = v >> 24;
      }
      if (!plain) {
        r = (r * tr + kDiv / 2) / kDiv;
        g = (g * tg + kDiv / 2) / kDiv;
        b = (b * tb + kDiv / 2) / kDiv;
        a = (a * ta + kDiv / 2) / kDiv;
      }
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return picture;
}

cairo_matrix_t toCairo(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// The cairo operator that is exactly the GL factor pair on premultiplied pixels, if any.
bool exactOperator(const BlendFunc& b, cairo_operator_t* op) {
  if (b.src == blend::ONE && b.dst == blend::ONE_MINUS_SRC_ALPHA) {
    *op = CAIRO_OPERATOR_OVER;
  } else if (b.src == blend::ONE && b.dst == blend::ONE) {
    *op = CAIRO_OPERATOR_ADD;
  } else if (b.src == blend::ZERO && b.dst == blend::ONE_MINUS_SRC_ALPHA) {
    *op = CAIRO_OPERATOR_DEST_OUT;
  } else {
    return false;
  }
  return true;
}

// Labels are measured with their real fonts from the start of any program that contains the
// renderer, so a label's size never depends on whether something was drawn before.
[[maybe_unused]] const bool kLabelMeasureInstalled = (render::LabelRenderer::install(), true);

// What a picture is drawn from: a texture, a picture of the renderer's own (a label's raster)
// or another surface as it is now (a render target shown as a node).
struct Source {
  Texture2D* texture = nullptr;
  std::shared_ptr<render::Picture> picture;
  RenderSurface* surface = nullptr;
  int width() const {
    return texture ? texture->getPixelsWide() : picture ? picture->width() : surface->getWidth();
  }
  int height() const {
    return texture ? texture->getPixelsHigh() : picture ? picture->height() : surface->getHeight();
  }
};

// What the renderer does with a node: which of its draws it makes, and whether it clips or
// shows a transition's scenes. It depends on the node's class alone, so it is worked out once
// per class; dynamic casts over every node of every frame would cost more than recording it.
struct NodeKind {
  enum class Draws : uint8_t { NOTHING, ITSELF, RENDER_TEXTURE, SPRITE, LABEL, LAYER_COLOR };
  Draws draws = Draws::NOTHING;
  bool clipping = false;
  bool clippingRectangle = false;
  bool transition = false;

  static const NodeKind& of(Node* n) {
    // One table per thread, so that it needs no lock; type records live as long as the program.
    thread_local std::unordered_map<const std::type_info*, NodeKind> known;
    const std::type_info* type = &typeid(*n);
    auto it = known.find(type);
    if (it != known.end()) return it->second;
    NodeKind k;
    // A drawable that is also one of the engine's nodes draws as it says.
    k.draws = dynamic_cast<RenderDrawable*>(n)  ? Draws::ITSELF
              : dynamic_cast<RenderTexture*>(n) ? Draws::RENDER_TEXTURE
              : dynamic_cast<Sprite*>(n)        ? Draws::SPRITE
              : dynamic_cast<Label*>(n)         ? Draws::LABEL
              : dynamic_cast<LayerColor*>(n)    ? Draws::LAYER_COLOR
                                                : Draws::NOTHING;
    k.clipping = dynamic_cast<ClippingNode*>(n) != nullptr;
    k.clippingRectangle = dynamic_cast<ClippingRectangleNode*>(n) != nullptr;
    k.transition = dynamic_cast<TransitionScene*>(n) != nullptr;
    return known.emplace(type, k).first->second;
  }
};

// A path to fill, in node points.
struct Shape {
  enum class Kind : uint8_t { RECT, CIRCLE, POLYGON };
  Kind kind = Kind::RECT;
  Rect rect;
  Vec2 centre;
  float radius = 0.f;
  std::vector<Vec2> points;

  void trace(cairo_t* ctx) const {
    switch (kind) {
      case Kind::RECT:
        cairo_rectangle(ctx, rect.getMinX(), rect.getMinY(), rect.size.width, rect.size.height);
        break;
      case Kind::CIRCLE:
        cairo_new_sub_path(ctx);
        cairo_arc(ctx, centre.x, centre.y, radius, 0, 2 * M_PI);
        break;
      case Kind::POLYGON:
        cairo_move_to(ctx, points[0].x, points[0].y);
        for (size_t k = 1; k < points.size(); ++k) cairo_line_to(ctx, points[k].x, points[k].y);
        cairo_close_path(ctx);
        break;
    }
  }
};

struct ClipState;
using ClipPtr = std::shared_ptr<const ClipState>;

// One draw as recorded: a picture or a filled shape, with the transform and clip it had. It is
// drawn after the whole tree is recorded, in full or only where a frame's damage lies.
struct Item {
  enum class Kind : uint8_t { PICTURE, FILL };
  Kind kind = Kind::PICTURE;
  AffineTransform transform;
  ClipPtr clip;
  // A picture: `srcRect` of the source over `dest` in node points.
  Source source;
  Rect srcRect;
  Rect dest;
  Color3B tint;
  uint8_t opacity = 255;
  bool rotated = false;
  bool snap = false;
  // A filled shape, in a straight colour.
  Shape shape;
  Color4B color;
  BlendFunc blend;
  // Device pixels it may touch (never fewer).
  render::Box bounds;
};

// The draws of a tree in drawing order, and their record: record.draws()[i] is items[i].
struct DrawList {
  std::vector<Item> items;
  render::FrameRecord record;
};

// Stencil masks made over the run (main thread only), for tests.
uint64_t stencilMasksMade = 0;

// A clipping node's stencil, combined with the one above it: an A8 mask of the target's size
// (255 passes), made from the recorded stencil the first time a draw needs it.
struct StencilMask {
  std::shared_ptr<StencilMask> parent;
  std::unique_ptr<DrawList> stencil;  // null: the node has no stencil
  float threshold = 1.f;
  bool inverted = false;
  int width = 0;
  int height = 0;
  uint64_t signature = 0;  // its clip's: the same for the same mask of a target's size
  std::shared_ptr<cairo_surface_t> made;
};

// What limits drawing: rectangles of clipping-rectangle nodes (as device quads) and the
// combined stencil of clipping nodes. The signature stands for all of it in the draws' records.
struct ClipState {
  std::vector<DeviceQuad> quads;
  std::shared_ptr<StencilMask> mask;
  uint64_t signature = 0;
};

uint64_t mixWord(uint64_t h, uint64_t w) {
  return render::FrameRecord::mix(h, w);
}
uint64_t mixDouble(uint64_t h, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return mixWord(h, bits);
}
uint64_t mixFloat(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return mixWord(h, bits);
}

// The pixels a device-space box of doubles may touch, with a pixel to spare for rounding.
render::Box pixelBox(double minX, double minY, double maxX, double maxY, int margin = 1) {
  static constexpr double kFar = 1 << 28;
  if (!(minX <= maxX) || !(minY <= maxY)) return {};
  auto cut = [](double v) { return std::clamp(v, -kFar, kFar); };
  return {static_cast<int>(std::floor(cut(minX))) - margin,
          static_cast<int>(std::floor(cut(minY))) - margin,
          static_cast<int>(std::ceil(cut(maxX))) + margin,
          static_cast<int>(std::ceil(cut(maxY))) + margin};
}

// The bounds of points pushed one by one.
struct Extent {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  void add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  void add(const cairo_matrix_t& m, double x, double y) {
    cairo_matrix_transform_point(&m, &x, &y);
    add(x, y);
  }
  render::Box box(int margin = 1) const { return pixelBox(minX, minY, maxX, maxY, margin); }
};

}  // namespace

struct Renderer::Impl {
  Impl(Renderer& owner, RenderSurface& target)
      : self(owner),
        surface(static_cast<cairo_surface_t*>(target.nativeHandle())),
        width(target.getWidth()),
        height(target.getHeight()),
        surfaceOwner(target) {
    if (surface != nullptr) cr = cairo_create(surface);
  }
  ~Impl() {
    if (cr != nullptr) {
      surfaceOwner.finishDrawing();
      cairo_destroy(cr);
      cairo_surface_flush(surface);
      surfaceOwner.markChanged();
    }
  }

  struct Command {
    Node* node;
    NodeKind::Draws draws;
    AffineTransform transform;
    ClipPtr clip;
    float globalZ;
  };

  // cairo is about to draw on the target itself: the queued drawing goes first, and pictures
  // cached from the target are stale from here on.
  void drawDirectly() {
    surfaceOwner.finishDrawing();
    surfaceOwner.markChanged();
  }

  // Device (y down) from target points (y up).
  cairo_matrix_t deviceFromTarget() const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, 0, -1, 0, height);
    return m;
  }
  cairo_matrix_t deviceFrom(const AffineTransform& nodeToTarget) const {
    cairo_matrix_t node = toCairo(nodeToTarget), dev = deviceFromTarget(), out;
    cairo_matrix_multiply(&out, &node, &dev);
    return out;
  }

  // ===== Recording ============================================================================

  // Records `root` and its subtree into `out` in drawing order. `target` is the surface the
  // draws are for (a render target is never drawn into itself), null for a stencil.
  void recordTree(Node* root, const AffineTransform& parentToTarget, DrawList& out,
                  const RenderSurface* target) {
    // A stencil is recorded from inside the collection of its clipping node's tree.
    std::vector<Command> outer;
    outer.swap(commands);
    DrawList* outerList = list;
    const RenderSurface* outerTarget = recordTarget;
    const void* outerNode = node;
    const uint32_t outerOrdinal = ordinal;
    ClipPtr outerClip = clip;
    const AffineTransform outerTransform = self.transform_;
    list = &out;
    recordTarget = target;
    collect(root, parentToTarget, nullptr, root->getEffectiveGlobalZOrder());
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    for (const Command& c : commands) {
      self.transform_ = c.transform;
      clip = c.clip;
      node = c.node;
      ordinal = 0;
      recordNode(c.node, c.draws);
    }
    commands.swap(outer);
    list = outerList;
    recordTarget = outerTarget;
    node = outerNode;
    ordinal = outerOrdinal;
    clip = outerClip;
    self.transform_ = outerTransform;
  }

  // `inheritedZ` is the global z of the nearest ancestor that sets one: a node's global z
  // orders its whole subtree, down to any node that sets its own.
  void collect(Node* n, const AffineTransform& parentToTarget, const ClipPtr& parentClip,
               float inheritedZ) {
    if (n == nullptr || !n->isVisible()) return;
    const float z = n->getGlobalZOrder() != 0.f ? n->getGlobalZOrder() : inheritedZ;
    AffineTransform t = parentToTarget.concat(n->getNodeToParentTransform());
    const NodeKind& kind = NodeKind::of(n);
    ClipPtr childClip = parentClip;
    if (kind.clipping) childClip = stencilClip(static_cast<ClippingNode*>(n), t, parentClip);
    if (kind.clippingRectangle) {
      Rect r;
      if (static_cast<ClippingRectangleNode*>(n)->getClipRectForChildren(r)) {
        childClip = rectClip(r, t, childClip);
      }
    }
    const auto& children = n->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
      collect(children[i], t, childClip, z);
    }
    if (kind.transition) {
      // The two scenes are not children of the transition, but show under its own layers.
      auto* transition = static_cast<TransitionScene*>(n);
      collect(transition->getOutScene(), t, childClip, z);
      collect(transition->getInScene(), t, childClip, z);
    }
    if (kind.draws != NodeKind::Draws::NOTHING) {
      commands.push_back({n, kind.draws, t, parentClip, z});
    }
    for (; i < children.size(); ++i) collect(children[i], t, childClip, z);
  }

  ClipPtr rectClip(const Rect& r, const AffineTransform& t, const ClipPtr& parent) {
    auto state = std::make_shared<ClipState>(parent ? *parent : ClipState{});
    cairo_matrix_t m = deviceFrom(t);
    DeviceQuad q;
    const double xs[4] = {r.getMinX(), r.getMaxX(), r.getMaxX(), r.getMinX()};
    const double ys[4] = {r.getMinY(), r.getMinY(), r.getMaxY(), r.getMaxY()};
    uint64_t h = mixWord(parent ? parent->signature : 0, 'R');
    for (int k = 0; k < 4; ++k) {
      q.x[k] = xs[k];
      q.y[k] = ys[k];
      cairo_matrix_transform_point(&m, &q.x[k], &q.y[k]);
      h = mixDouble(mixDouble(h, q.x[k]), q.y[k]);
    }
    state->quads.push_back(q);
    state->signature = h;
    return state;
  }

  // The stencil is recorded now and drawn only when a draw under it needs the mask.
  ClipPtr stencilClip(ClippingNode* clipping, const AffineTransform& t, const ClipPtr& parent) {
    auto state = std::make_shared<ClipState>(parent ? *parent : ClipState{});
    auto mask = std::make_shared<StencilMask>();
    mask->parent = parent ? parent->mask : nullptr;
    mask->threshold = clipping->getAlphaThreshold();
    mask->inverted = clipping->isInverted();
    mask->width = width;
    mask->height = height;
    uint64_t h = mixWord(parent ? parent->signature : 0, 'S');
    h = mixFloat(mixWord(h, mask->inverted ? 1 : 0), mask->threshold);
    if (Node* stencil = clipping->getStencil()) {
      mask->stencil = std::make_unique<DrawList>();
      // Stencils with no alpha test count every covered pixel: pictures draw as solid quads.
      const bool outerCoverage = coverageOnly;
      coverageOnly = mask->threshold >= 1.f;
      recordTree(stencil, t, *mask->stencil, nullptr);
      coverageOnly = outerCoverage;
      h = mixWord(h, mask->stencil->record.hash());
    } else {
      h = mixWord(h, 'N');
    }
    mask->signature = h;
    if (keptMasks != nullptr) {
      // A stencil that stays as it was keeps the mask made for it before.
      auto kept = keptMasks->find(h);
      if (kept != keptMasks->end()) mask->made = kept->second;
      frameMasks.push_back(mask);
    }
    state->mask = std::move(mask);
    state->signature = h;
    return state;
  }

  void recordNode(Node* n, NodeKind::Draws draws) {
    const Size size = n->getContentSize();
    const Color3B tint = n->getDisplayedColor();
    const uint8_t opacity = n->getDisplayedOpacity();
    switch (draws) {
      case NodeKind::Draws::NOTHING:
        break;
      case NodeKind::Draws::ITSELF:
        dynamic_cast<RenderDrawable*>(n)->draw(self);
        break;
      case NodeKind::Draws::RENDER_TEXTURE: {
        auto* rt = static_cast<RenderTexture*>(n);
        RenderSurface* picture = rt->getSurface();
        if (picture == nullptr || picture == recordTarget) return;  // never into itself
        // Its version names its pixels as they are now, queued drawing included.
        picture->finishDrawing();
        Rect whole(0, 0, static_cast<float>(picture->getWidth()),
                   static_cast<float>(picture->getHeight()));
        Source source;
        source.surface = picture;
        recordPicture(source, whole, {0, 0, size.width, size.height}, tint, opacity,
                      rt->getBlendFunc(), false);
        break;
      }
      case NodeKind::Draws::SPRITE:
        recordSprite(static_cast<Sprite*>(n), tint, opacity);
        break;
      case NodeKind::Draws::LABEL:
        recordLabel(static_cast<Label*>(n), tint, opacity);
        break;
      case NodeKind::Draws::LAYER_COLOR:
        recordFillRect({0, 0, size.width, size.height}, Color4B(tint, opacity),
                       static_cast<LayerColor*>(n)->getBlendFunc());
        break;
    }
  }

  void recordSprite(Sprite* sprite, const Color3B& tint, uint8_t opacity) {
    Texture2D* texture = sprite->getTexture();
    if (texture == nullptr) return;
    const Rect& rect = sprite->getTextureRect();
    const Size content = sprite->getContentSize();
    Vec2 offset = sprite->getOffsetPosition();
    if (sprite->isFlippedX()) offset.x = -offset.x;
    if (sprite->isFlippedY()) offset.y = -offset.y;
    Rect dest((content.width - rect.size.width) / 2.f + offset.x,
              (content.height - rect.size.height) / 2.f + offset.y, rect.size.width,
              rect.size.height);
    if (sprite->isFlippedX()) {
      dest.origin.x += dest.size.width;
      dest.size.width = -dest.size.width;
    }
    if (sprite->isFlippedY()) {
      dest.origin.y += dest.size.height;
      dest.size.height = -dest.size.height;
    }
    recordTexture(texture, rect, dest, tint, opacity, sprite->getBlendFunc(),
                  sprite->isTextureRectRotated());
  }

  void recordLabel(Label* label, const Color3B& tint, uint8_t opacity) {
    Source source;
    source.picture = render::LabelCache::instance().raster(*label);
    if (!source.picture) return;
    Rect whole(0, 0, static_cast<float>(source.picture->width()),
               static_cast<float>(source.picture->height()));
    // The picture is made at the content size, so it maps one to one; an untransformed label
    // lands on whole pixels, so its text stays sharp.
    recordPicture(source, whole, whole, tint, opacity, label->getBlendFunc(), false,
                  /*snapToPixels=*/true);
  }

  void recordTexture(Texture2D* texture, const Rect& srcRect, const Rect& dest, const Color3B& tint,
                     uint8_t opacity, const BlendFunc& blend, bool rotated) {
    if (coverageOnly) {
      recordFillRect(dest, Color4B(255, 255, 255, 255), BlendFunc::ALPHA_PREMULTIPLIED);
      return;
    }
    Source source;
    source.texture = texture;
    recordPicture(source, srcRect, dest, tint, opacity, blend, rotated);
  }

  // `srcRect` of a picture over `dest` in node space.
  void recordPicture(const Source& source, const Rect& srcRect, const Rect& dest,
                     const Color3B& tint, uint8_t opacity, const BlendFunc& blend, bool rotated,
                     bool snapToPixels = false) {
    if (opacity == 0 || !usable(self.transform_)) return;
    if (blend.src == blend::ZERO && blend.dst == blend::ONE) return;
    if (coverageOnly) {
      recordFillRect(dest, Color4B(255, 255, 255, 255), BlendFunc::ALPHA_PREMULTIPLIED);
      return;
    }
    Item it;
    it.kind = Item::Kind::PICTURE;
    it.source = source;
    it.srcRect = srcRect;
    it.dest = dest;
    it.tint = tint;
    it.opacity = opacity;
    it.blend = blend;
    it.rotated = rotated;
    it.snap = snapToPixels;
    push(std::move(it));
  }

  // A solid rectangle in node space; the colour is straight, as the blend factors see it.
  void recordFillRect(const Rect& rect, const Color4B& color, const BlendFunc& blend) {
    if (!usable(self.transform_)) return;
    if (blend.src == blend::ZERO && blend.dst == blend::ONE) return;
    Shape shape;
    shape.kind = Shape::Kind::RECT;
    shape.rect = rect;
    recordFill(std::move(shape), color, blend);
  }

  void recordFill(Shape shape, const Color4B& color, const BlendFunc& blend) {
    Item it;
    it.kind = Item::Kind::FILL;
    it.shape = std::move(shape);
    it.color = coverageOnly ? Color4B(255, 255, 255, 255) : color;
    it.blend = coverageOnly ? BlendFunc::ALPHA_PREMULTIPLIED : blend;
    push(std::move(it));
  }

  // Adds a draw made in the current transform and clip to the list being recorded, with its
  // record and bounds when a frame's damage is worked out from them; outside a recorded tree
  // (the primitives called on their own) it is drawn at once.
  void push(Item it) {
    it.transform = self.transform_;
    it.clip = clip;
    if (list == nullptr) {
      draw(it);
      return;
    }
    if (recording) keep(it);
    list->items.push_back(std::move(it));
  }

  // Puts the draw's record and bounds.
  void keep(Item& it) {
    render::FrameRecord& r = list->record;
    r.open(node, ordinal++);
    if (it.kind == Item::Kind::PICTURE) {
      r.put(1);
      if (it.source.texture) {
        r.put(11);
        r.put(it.source.texture->getUniqueId());
        r.put(it.source.texture->getVersion());
      } else if (it.source.picture) {
        r.put(12);
        r.put(it.source.picture->id());
      } else {
        r.put(13);
        r.put(it.source.surface->getUniqueId());
        r.put(it.source.surface->getVersion());
      }
      putRect(r, it.srcRect);
      putRect(r, it.dest);
      r.put(uint64_t{it.tint.r} | uint64_t{it.tint.g} << 8 | uint64_t{it.tint.b} << 16 |
            uint64_t{it.opacity} << 24 | uint64_t{it.rotated} << 32 | uint64_t{it.snap} << 33);
    } else {
      r.put(2);
      r.put(static_cast<uint64_t>(it.shape.kind));
      putRect(r, it.shape.rect);
      r.putFloat(it.shape.centre.x);
      r.putFloat(it.shape.centre.y);
      r.putFloat(it.shape.radius);
      r.put(it.shape.points.size());
      for (const Vec2& p : it.shape.points) {
        r.putFloat(p.x);
        r.putFloat(p.y);
      }
      r.put(packColor(it.color));
    }
    r.put(uint64_t{it.blend.src} << 32 | it.blend.dst);
    const AffineTransform& t = it.transform;
    for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) r.putFloat(v);
    r.put(it.clip ? it.clip->signature : 0);
    it.bounds = boundsOf(it);
    r.close(it.bounds);
  }

  static void putRect(render::FrameRecord& r, const Rect& rect) {
    r.putFloat(rect.origin.x);
    r.putFloat(rect.origin.y);
    r.putFloat(rect.size.width);
    r.putFloat(rect.size.height);
  }

  // The device pixels a draw may touch, within the target and its clip rectangles.
  render::Box boundsOf(const Item& it) const {
    const cairo_matrix_t device = deviceFrom(it.transform);
    render::Box box;
    if (it.kind == Item::Kind::PICTURE) {
      Geometry g;
      if (!geometry(it, g)) return {};
      // The quad the picture is painted through and the one per-pixel blends cover.
      Extent e;
      const double w = g.x1 - g.x0, h = g.y1 - g.y0;
      for (double u : {0.0, w}) {
        for (double v : {0.0, h}) e.add(g.srcToDevice, u, v);
      }
      const Rect& d = it.dest;
      for (double x : {static_cast<double>(d.getMinX()), static_cast<double>(d.getMaxX())}) {
        for (double y : {static_cast<double>(d.getMinY()), static_cast<double>(d.getMaxY())}) {
          e.add(device, x, y);
        }
      }
      box = e.box();
    } else {
      Extent e;
      const Shape& s = it.shape;
      int margin = 1;
      switch (s.kind) {
        case Shape::Kind::RECT:
          for (double x :
               {static_cast<double>(s.rect.getMinX()), static_cast<double>(s.rect.getMaxX())}) {
            for (double y :
                 {static_cast<double>(s.rect.getMinY()), static_cast<double>(s.rect.getMaxY())}) {
              e.add(device, x, y);
            }
          }
          break;
        case Shape::Kind::CIRCLE:
          for (double dx : {-1.0, 1.0}) {
            for (double dy : {-1.0, 1.0}) {
              e.add(device, s.centre.x + dx * s.radius, s.centre.y + dy * s.radius);
            }
          }
          // Arcs are drawn as curves that may stray a little outside the circle.
          margin =
              2 + static_cast<int>(
                      std::min(1e6, std::fabs(s.radius) *
                                        std::max(std::fabs(device.xx) + std::fabs(device.xy),
                                                 std::fabs(device.yx) + std::fabs(device.yy))) /
                      1000);
          break;
        case Shape::Kind::POLYGON:
          for (const Vec2& p : s.points) e.add(device, p.x, p.y);
          break;
      }
      box = e.box(margin);
    }
    box = box.intersect({0, 0, width, height});
    if (it.clip) {
      for (const DeviceQuad& q : it.clip->quads) {
        Extent e;
        for (int k = 0; k < 4; ++k) e.add(q.x[k], q.y[k]);
        box = box.intersect(e.box());
      }
    }
    return box.empty() ? render::Box{} : box;
  }

  // ===== Drawing ==============================================================================

  // Draws the recorded draws in order.
  void execute(const DrawList& drawList) {
    for (const Item& it : drawList.items) {
      self.transform_ = it.transform;
      clip = it.clip;
      draw(it);
    }
    clip.reset();
  }

  // Draws one draw; the transform and clip must be its own.
  void draw(const Item& it) {
    if (it.kind == Item::Kind::PICTURE) {
      drawPicture(it);
    } else {
      drawFill(it);
    }
  }

  // Clears the damage to `background` and draws the recorded draws within it. Pixels that an
  // opaque draw sets whatever lies under them are left out of the clear and of every draw
  // under it: each draw is limited to the damage that no later opaque draw covers.
  void executeWithin(const DrawList& drawList, const render::DamageRegion& region,
                     const Color4B& background) {
    // Opaque draws smaller than this do not save what cutting the boxes costs.
    constexpr int64_t kOccluderArea = 64 * 64;
    constexpr size_t kMaxBoxes = 48;
    const size_t n = drawList.items.size();
    std::vector<Plan> plans(n);
    // What each draw is limited to; null for one that draws nothing there.
    std::vector<std::shared_ptr<const std::vector<render::Box>>> limits(n);
    std::shared_ptr<const std::vector<render::Box>> open =
        std::make_shared<const std::vector<render::Box>>(region.boxes());
    for (size_t k = n; k-- > 0;) {
      const Item& it = drawList.items[k];
      if (open->empty()) break;
      if (!render::meets(*open, it.bounds)) continue;
      limits[k] = open;
      if (it.kind != Item::Kind::PICTURE) continue;
      clip = it.clip;
      if (!planPicture(it, plans[k])) {
        limits[k].reset();
        continue;
      }
      const render::Box cover = opaqueBox(it, plans[k]);
      if (cover.area() < kOccluderArea || !render::meets(*open, cover)) continue;
      std::vector<render::Box> rest = render::subtract(*open, cover);
      if (rest.size() <= kMaxBoxes) {
        open = std::make_shared<const std::vector<render::Box>>(std::move(rest));
      }
    }
    clip.reset();
    fillBoxes(*open, background);
    for (size_t k = 0; k < n; ++k) {
      if (!limits[k]) continue;
      const Item& it = drawList.items[k];
      limit = limits[k];
      self.transform_ = it.transform;
      clip = it.clip;
      if (it.kind == Item::Kind::FILL) {
        drawFill(it);
      } else {
        drawPicture(it, plans[k]);
      }
    }
    limit.reset();
    clip.reset();
  }

  // The clip's stencil mask, made on first use; null when no stencil limits drawing.
  std::shared_ptr<cairo_surface_t> clipMask() const { return clip ? maskOf(clip->mask) : nullptr; }

  static std::shared_ptr<cairo_surface_t> maskOf(const std::shared_ptr<StencilMask>& m) {
    if (!m) return nullptr;
    if (m->made) return m->made;
    ++stencilMasksMade;
    const int width = m->width, height = m->height;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    RenderSurface stencilPicture(width, height);
    const bool coverage = m->threshold >= 1.f;
    if (m->stencil && stencilPicture.isValid()) {
      Renderer stencilRenderer(stencilPicture);
      stencilRenderer.impl_->execute(*m->stencil);
    }
    cairo_surface_flush(mask);
    unsigned char* mdata = cairo_image_surface_get_data(mask);
    int mstride = cairo_image_surface_get_stride(mask);
    const unsigned char* pmask = nullptr;
    int pstride = 0;
    if (std::shared_ptr<cairo_surface_t> parent = maskOf(m->parent)) {
      cairo_surface_flush(parent.get());
      pmask = cairo_image_surface_get_data(parent.get());
      pstride = cairo_image_surface_get_stride(parent.get());
    }
    // The alpha test passes pixels strictly above the threshold; a covering stencil passes what
    // it covers at least half.
    const int limit = coverage ? 127 : static_cast<int>(std::floor(m->threshold * 255.f));
    const unsigned char* sdata = nullptr;
    int sstride = 0;
    if (stencilPicture.isValid()) {
      auto* ss = static_cast<cairo_surface_t*>(stencilPicture.nativeHandle());
      cairo_surface_flush(ss);
      sdata = cairo_image_surface_get_data(ss);
      sstride = cairo_image_surface_get_stride(ss);
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int alpha = sdata != nullptr
                        ? static_cast<int>(reinterpret_cast<const uint32_t*>(
                                               sdata + static_cast<ptrdiff_t>(y) * sstride)[x] >>
                                           24)
                        : 0;
        bool pass = alpha > limit;
        if (m->inverted) pass = !pass;
        if (pmask != nullptr && pmask[y * pstride + x] == 0) pass = false;
        mdata[y * mstride + x] = pass ? 255 : 0;
      }
    }
    cairo_surface_mark_dirty(mask);
    m->made = adoptSurface(mask);
    return m->made;
  }

  // The source with the tint baked in (and the opacity when asked), made once and kept across
  // frames; null for a surface drawn as it is (`live` is then set), or when memory is missing.
  std::shared_ptr<render::Picture> basePicture(const Source& source, const Color3B& tint,
                                               uint8_t opacity, cairo_surface_t** live) {
    const bool plain = tint == Color3B::WHITE && opacity == 255;
    if (source.picture && plain) return source.picture;
    if (source.surface && plain) {
      *live = static_cast<cairo_surface_t*>(source.surface->nativeHandle());
      return nullptr;
    }
    render::PictureCache& cache = render::PictureCache::instance();
    render::PictureCache::Key key{0, 0, packColor(Color4B(tint, opacity))};
    if (source.texture) {
      key.source = source.texture->getUniqueId();
      key.version = source.texture->getVersion();
    } else if (source.picture) {
      key.source = source.picture->id();
    } else {
      key.source = source.surface->getUniqueId();
      key.version = source.surface->getVersion();
    }
    if (auto hit = cache.find(key)) return hit;
    std::shared_ptr<render::Picture> made;
    if (source.texture) {
      Texture2D* t = source.texture;
      if (t->getData().size() < static_cast<size_t>(t->getPixelsWide()) * t->getPixelsHigh() * 4) {
        return nullptr;
      }
      made = tintedPicture(t->getData().data(), true, t->getPixelsWide(), t->getPixelsHigh(), 0,
                           tint, opacity);
    } else if (source.picture) {
      made = tintedPicture(source.picture->pixels(), false, source.picture->width(),
                           source.picture->height(), source.picture->stride(), tint, opacity);
    } else {
      auto* cs = static_cast<cairo_surface_t*>(source.surface->nativeHandle());
      cairo_surface_flush(cs);
      made = tintedPicture(cairo_image_surface_get_data(cs), false, source.surface->getWidth(),
                           source.surface->getHeight(), cairo_image_surface_get_stride(cs), tint,
                           opacity);
    }
    if (!made) return nullptr;
    return cache.insert(key, std::move(made));
  }

  // Where a picture's source rectangle lands: the part of it inside the picture, and picture
  // pixels (from that part's corner) to device pixels.
  struct Geometry {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_matrix_t srcToDevice{};
  };
  // False when the picture draws nothing.
  bool geometry(const Item& it, Geometry& g) const {
    const Rect& srcRect = it.srcRect;
    const Rect& dest = it.dest;
    const int texW = it.source.width();
    const int texH = it.source.height();
    // Keep the rectangle inside the picture.
    g.x0 = std::clamp(srcRect.getMinX(), 0.f, static_cast<float>(texW));
    g.y0 = std::clamp(srcRect.getMinY(), 0.f, static_cast<float>(texH));
    float stored_w = it.rotated ? srcRect.size.height : srcRect.size.width;
    float stored_h = it.rotated ? srcRect.size.width : srcRect.size.height;
    g.x1 = std::clamp(srcRect.getMinX() + stored_w, 0.f, static_cast<float>(texW));
    g.y1 = std::clamp(srcRect.getMinY() + stored_h, 0.f, static_cast<float>(texH));
    if (g.x1 - g.x0 <= 0.f || g.y1 - g.y0 <= 0.f || dest.size.width == 0.f ||
        dest.size.height == 0.f) {
      return false;
    }
    // Picture pixels (y down) to node points (y up).
    const double sw = srcRect.size.width, sh = srcRect.size.height;
    cairo_matrix_t local;
    if (it.rotated) {
      cairo_matrix_init(&local, 0, dest.size.height / sh, dest.size.width / sw, 0, dest.getMinX(),
                        dest.getMinY());
    } else {
      cairo_matrix_init(&local, dest.size.width / sw, 0, 0, -dest.size.height / sh, dest.getMinX(),
                        dest.getMinY() + dest.size.height);
    }
    cairo_matrix_t device = deviceFrom(it.transform);
    cairo_matrix_multiply(&g.srcToDevice, &local, &device);
    cairo_matrix_t& srcToDevice = g.srcToDevice;
    if (it.snap && srcToDevice.xx == 1 && srcToDevice.yy == 1 && srcToDevice.xy == 0 &&
        srcToDevice.yx == 0) {
      srcToDevice.x0 = std::floor(srcToDevice.x0 + 0.5);
      srcToDevice.y0 = std::floor(srcToDevice.y0 + 0.5);
    }
    return true;
  }

  // How a picture is drawn: where it lands, by which path, and from which pixels.
  struct Plan {
    Geometry g;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    bool exact = false;
    bool wholePixels = false;
    bool plainCopy = false;
    bool raster = false;
    std::shared_ptr<render::Picture> picture;
    cairo_surface_t* live = nullptr;
  };
  // False when the picture draws nothing. The clip must be the item's.
  bool planPicture(const Item& it, Plan& p) {
    if (!geometry(it, p.g)) return false;
    const float x0 = p.g.x0, y0 = p.g.y0, x1 = p.g.x1, y1 = p.g.y1;
    const cairo_matrix_t& srcToDevice = p.g.srcToDevice;
    p.exact = exactOperator(it.blend, &p.op);
    // pixman is fast for plain copies at whole-pixel offsets; every other transform goes through
    // the stamp rasterizer, unless a clipping rectangle needs cairo's clip.
    p.wholePixels = x0 == std::floor(x0) && y0 == std::floor(y0) && x1 == std::floor(x1) &&
                    y1 == std::floor(y1);
    p.plainCopy = srcToDevice.xx == 1 && srcToDevice.yy == 1 && srcToDevice.xy == 0 &&
                  srcToDevice.yx == 0 && srcToDevice.x0 == std::floor(srcToDevice.x0) &&
                  srcToDevice.y0 == std::floor(srcToDevice.y0);
    // (The rasterizer's fixed point holds pictures up to 30000 pixels on a side.)
    p.raster = p.exact && p.wholePixels && !p.plainCopy && !(clip && !clip->quads.empty()) &&
               x1 - x0 < 30000 && y1 - y0 < 30000;
    // Opacity goes into the picture when a mask must be used, the blend is worked per pixel or
    // the rasterizer draws; otherwise cairo applies it while painting.
    const bool bakeOpacity = !p.exact || p.raster || (clip && clip->mask);
    const uint8_t baked = bakeOpacity ? it.opacity : 255;
    p.picture = basePicture(it.source, it.tint, baked, &p.live);
    return p.picture || p.live != nullptr;
  }

  // Device pixels that a planned picture sets to opaque pixels of its own, whatever was under
  // them: a plain copy or a stamp of fully opaque pixels by OVER, at full opacity, unclipped.
  // A stamp counts only when it stays upright (a quarter turn at most), and only a pixel inside
  // its edges; empty when there is none.
  render::Box opaqueBox(const Item& it, const Plan& p) const {
    if (!p.picture || it.clip || it.opacity != 255 || !p.exact || p.op != CAIRO_OPERATOR_OVER) {
      return {};
    }
    const int px = static_cast<int>(p.g.x0), py = static_cast<int>(p.g.y0);
    const int pw = static_cast<int>(p.g.x1 - p.g.x0), ph = static_cast<int>(p.g.y1 - p.g.y0);
    const cairo_matrix_t& m = p.g.srcToDevice;
    const render::Box target{0, 0, width, height};
    if (p.plainCopy && p.wholePixels) {
      if (!p.picture->opaque(px, py, pw, ph)) return {};
      const int dx = static_cast<int>(m.x0), dy = static_cast<int>(m.y0);
      return render::Box{dx, dy, dx + pw, dy + ph}.intersect(target);
    }
    if (!p.raster || !((m.xy == 0 && m.yx == 0) || (m.xx == 0 && m.yy == 0))) return {};
    if (!p.picture->opaque(px, py, pw, ph)) return {};
    Extent e;
    for (double u : {0.0, static_cast<double>(pw)}) {
      for (double v : {0.0, static_cast<double>(ph)}) e.add(m, u, v);
    }
    constexpr double kFar = 1 << 28;
    if (!(e.minX > -kFar && e.maxX < kFar && e.minY > -kFar && e.maxY < kFar)) return {};
    // Every pixel whose centre lies inside the quad gets a sample of opaque texels; a pixel to
    // spare keeps rounding at the edges out.
    const render::Box inner{
        static_cast<int>(std::ceil(e.minX)) + 1, static_cast<int>(std::ceil(e.minY)) + 1,
        static_cast<int>(std::floor(e.maxX)) - 1, static_cast<int>(std::floor(e.maxY)) - 1};
    return inner.intersect(target);
  }

  void drawPicture(const Item& it) {
    Plan p;
    if (planPicture(it, p)) drawPicture(it, p);
  }

  void drawPicture(const Item& it, Plan& p) {
    if (cr == nullptr) return;
    const Rect& dest = it.dest;
    const uint8_t opacity = it.opacity;
    const BlendFunc& blend = it.blend;
    const float x0 = p.g.x0, y0 = p.g.y0, x1 = p.g.x1, y1 = p.g.y1;
    const cairo_matrix_t& srcToDevice = p.g.srcToDevice;
    const cairo_operator_t op = p.op;
    const bool exact = p.exact, raster = p.raster;
    const bool wholePixels = p.wholePixels, plainCopy = p.plainCopy;
    cairo_surface_t* live = p.live;
    std::shared_ptr<render::Picture> picture = std::move(p.picture);
    if (raster) {
      const int px = static_cast<int>(x0), py = static_cast<int>(y0);
      const int pw = static_cast<int>(x1 - x0), ph = static_cast<int>(y1 - y0);
      std::shared_ptr<const render::StampRasterizer::Padded> padded;
      if (picture) {
        padded = picture->padded(px, py, pw, ph);
      } else {
        cairo_surface_flush(live);
        padded =
            std::make_shared<const render::StampRasterizer::Padded>(render::StampRasterizer::pad(
                cairo_image_surface_get_data(live), cairo_image_surface_get_stride(live),
                cairo_image_surface_get_width(live), cairo_image_surface_get_height(live), px, py,
                pw, ph));
      }
      render::StampRasterizer::Op rop = op == CAIRO_OPERATOR_ADD ? render::StampRasterizer::Op::ADD
                                        : op == CAIRO_OPERATOR_DEST_OUT
                                            ? render::StampRasterizer::Op::DEST_OUT
                                            : render::StampRasterizer::Op::OVER;
      std::shared_ptr<cairo_surface_t> mask = clipMask();
      const unsigned char* mdata = mask ? cairo_image_surface_get_data(mask.get()) : nullptr;
      const int mstride = mask ? cairo_image_surface_get_stride(mask.get()) : 0;
      render::StampRasterizer::Stamp stamp;
      if (render::StampRasterizer::prepare(std::move(padded), srcToDevice, width, height, rop,
                                           mdata, mstride, stamp)) {
        surfaceOwner.deferredDraws().add(render::DeferredDraws::stamp(std::move(stamp), mask),
                                         limit);
      }
      return;
    }
    if (exact && plainCopy && wholePixels && picture && !clip) {
      // A plain copy at whole pixels: pixman composites it straight from the cached picture,
      // as cairo would, without cairo's set-up.
      copyPicture(std::move(picture), x0, y0, x1 - x0, y1 - y0, srcToDevice.x0, srcToDevice.y0, op,
                  opacity);
      return;
    }
    cairo_surface_t* base = picture ? picture->cairoSurface() : live;
    cairo_surface_t* sub = cairo_surface_create_for_rectangle(base, x0, y0, x1 - x0, y1 - y0);
    if (exact) {
      std::shared_ptr<cairo_surface_t> mask = clipMask();
      onTarget(it.bounds, [&] {
        cairo_set_matrix(cr, &srcToDevice);
        cairo_set_source_surface(cr, sub, 0, 0);
        // As a GL quad does: the picture clamps at its edges and the quad bounds what is drawn,
        // so a scaled picture does not bleed half a texel beyond its box.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        cairo_set_operator(cr, op);
        if (mask) {
          cairo_identity_matrix(cr);
          cairo_mask_surface(cr, mask.get(), 0, 0);
        } else {
          cairo_paint_with_alpha(cr, opacity / 255.0);
        }
      });
    } else {
      blendPerPixel(sub, srcToDevice, dest, blend);
    }
    cairo_surface_destroy(sub);
  }

  // Queues the w x h rectangle at (sx, sy) of `picture` onto device (dx, dy), all whole pixels,
  // by one of the three exact operators, faded through a solid mask.
  void copyPicture(std::shared_ptr<render::Picture> picture, double sx, double sy, double w,
                   double h, double dx, double dy, cairo_operator_t op, uint8_t opacity) {
    // Only the part inside the target (this also keeps the numbers in range of an int).
    const double left = std::max(dx, 0.0), top = std::max(dy, 0.0);
    const double right = std::min(dx + w, static_cast<double>(width));
    const double bottom = std::min(dy + h, static_cast<double>(height));
    if (left >= right || top >= bottom) return;
    const pixman_op_t pop = op == CAIRO_OPERATOR_ADD        ? PIXMAN_OP_ADD
                            : op == CAIRO_OPERATOR_DEST_OUT ? PIXMAN_OP_OUT_REVERSE
                                                            : PIXMAN_OP_OVER;
    std::shared_ptr<const std::vector<render::Box>> boxes = limit;
    if (limit) {
      // Transparent pixels change nothing by any of the three operators: boxes where the copy
      // brings only those are left out.
      const render::Box onto{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                             static_cast<int>(bottom)};
      std::vector<render::Box> kept;
      for (const render::Box& b : *limit) {
        const render::Box part = b.intersect(onto);
        if (part.empty()) continue;
        if (!picture->transparent(static_cast<int>(sx + (part.left - dx)),
                                  static_cast<int>(sy + (part.top - dy)), part.right - part.left,
                                  part.bottom - part.top)) {
          kept.push_back(b);
        }
      }
      if (kept.empty()) return;
      if (kept.size() != limit->size()) {
        boxes = std::make_shared<const std::vector<render::Box>>(std::move(kept));
      }
    }
    surfaceOwner.deferredDraws().add(
        render::DeferredDraws::copy(std::move(picture), static_cast<int>(sx + (left - dx)),
                                    static_cast<int>(sy + (top - dy)),
                                    static_cast<int>(right - left), static_cast<int>(bottom - top),
                                    static_cast<int>(left), static_cast<int>(top), pop, opacity),
        std::move(boxes));
  }

  void drawFill(const Item& it) {
    if (cr == nullptr) return;
    const Color4B& c = it.color;
    const BlendFunc& b = it.blend;
    auto path = [&](cairo_t* ctx) { it.shape.trace(ctx); };
    // An opaque colour under either alpha pair is exactly cairo's OVER; so are the additive and
    // erasing pairs with any colour once it is premultiplied for them.
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    bool exact = false;
    bool alphaPair =
        (b.src == blend::SRC_ALPHA || b.src == blend::ONE) && b.dst == blend::ONE_MINUS_SRC_ALPHA;
    if (alphaPair && c.a == 255) {
      exact = true;
    } else if (b.src == blend::ZERO && b.dst == blend::ONE_MINUS_SRC_ALPHA) {
      exact = true;
      op = CAIRO_OPERATOR_DEST_OUT;
    }
    cairo_matrix_t device = deviceFrom(self.transform_);
    render::Box pixels;
    if (exact && op == CAIRO_OPERATOR_OVER && !clip && onWholePixels(it.shape, device, pixels)) {
      // An opaque colour over whole pixels sets each of them to it, as cairo would: it is queued
      // as a plain fill, like the copies of pictures.
      pixels = pixels.intersect({0, 0, width, height});
      if (!pixels.empty()) {
        surfaceOwner.deferredDraws().add(render::DeferredDraws::fill(pixels, wordOf(c)), limit);
      }
      return;
    }
    if (exact) {
      std::shared_ptr<cairo_surface_t> mask = clipMask();
      onTarget(it.bounds, [&] {
        cairo_set_matrix(cr, &device);
        path(cr);
        cairo_set_operator(cr, op);
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        if (mask) {
          cairo_clip(cr);
          cairo_identity_matrix(cr);
          cairo_mask_surface(cr, mask.get(), 0, 0);
        } else {
          cairo_fill(cr);
        }
      });
      return;
    }
    // The colour as given (straight), as a GL vertex colour would reach the blend.
    float solid[4] = {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    blendPerPixelPath(nullptr, device, path, solid, b);
  }

  // Whether the shape is a rectangle whose device corners are whole pixels, and those pixels.
  static bool onWholePixels(const Shape& shape, const cairo_matrix_t& device, render::Box& out) {
    if (shape.kind != Shape::Kind::RECT || device.xy != 0 || device.yx != 0) return false;
    double x0 = shape.rect.getMinX(), y0 = shape.rect.getMinY();
    double x1 = shape.rect.getMaxX(), y1 = shape.rect.getMaxY();
    cairo_matrix_transform_point(&device, &x0, &y0);
    cairo_matrix_transform_point(&device, &x1, &y1);
    constexpr double kFar = 1 << 28;
    for (double v : {x0, y0, x1, y1}) {
      if (!(std::fabs(v) < kFar) || v != std::floor(v)) return false;
    }
    out = {static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)),
           static_cast<int>(std::max(x0, x1)), static_cast<int>(std::max(y0, y1))};
    return true;
  }

  // A straight colour as a premultiplied ARGB32 word.
  static uint32_t wordOf(const Color4B& color) {
    const Color4B p = Image::premultiply(color);
    return (uint32_t{p.a} << 24) | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
  }

  // Runs a cairo draw on the target, inside the clip's rectangles. Within a frame's damage,
  // cairo cannot be clipped to it: its clip moves antialiased edges and filtered samples by a
  // rounding step. The draw is then made unclipped on a scratch picture of the target's size
  // that holds the target's damaged pixels under the draw's bounds, and only those pixels are
  // taken back. Every operator used works pixel by pixel, so what lands on them is what drawing
  // the target itself would give.
  template <typename Fn>
  void onTarget(const render::Box& bounds, const Fn& fn) {
    const auto paint = [&] {
      cairo_save(cr);
      applyClipQuads(cr, 0, 0);
      fn();
      cairo_restore(cr);
    };
    if (!limit) {
      drawDirectly();
      paint();
      return;
    }
    std::vector<render::Box> parts;
    for (const render::Box& b : *limit) {
      const render::Box part = b.intersect(bounds);
      if (!part.empty()) parts.push_back(part);
    }
    if (parts.empty()) return;
    cairo_surface_t* copy = scratchSurface();
    if (copy == nullptr) return;
    drawDirectly();
    cairo_surface_flush(surface);
    cairo_surface_flush(copy);
    copyBoxes(surface, copy, parts);
    cairo_surface_mark_dirty(copy);
    cairo_t* onTargetContext = cr;
    cr = cairo_create(copy);
    paint();
    cairo_destroy(cr);
    cr = onTargetContext;
    cairo_surface_flush(copy);
    copyBoxes(copy, surface, parts);
    for (const render::Box& p : parts) {
      cairo_surface_mark_dirty_rectangle(surface, p.left, p.top, p.right - p.left,
                                         p.bottom - p.top);
    }
  }

  cairo_surface_t* scratchSurface() {
    if (scratch == nullptr) return nullptr;
    if (!*scratch || cairo_image_surface_get_width(scratch->get()) != width ||
        cairo_image_surface_get_height(scratch->get()) != height) {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
      if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        scratch->reset();
        return nullptr;
      }
      *scratch = adoptSurface(s);
    }
    return scratch->get();
  }

  static void copyBoxes(cairo_surface_t* from, cairo_surface_t* to,
                        const std::vector<render::Box>& boxes) {
    const unsigned char* src = cairo_image_surface_get_data(from);
    unsigned char* dst = cairo_image_surface_get_data(to);
    const int sstride = cairo_image_surface_get_stride(from);
    const int dstride = cairo_image_surface_get_stride(to);
    for (const render::Box& b : boxes) {
      const size_t bytes = static_cast<size_t>(b.right - b.left) * 4;
      for (int y = b.top; y < b.bottom; ++y) {
        std::memcpy(dst + static_cast<ptrdiff_t>(y) * dstride + b.left * 4,
                    src + static_cast<ptrdiff_t>(y) * sstride + b.left * 4, bytes);
      }
    }
  }

  // Fills the boxes with a straight colour, as RenderSurface::clear fills the whole target;
  // the stripe threads do it, each stripe just before the draws over it.
  void fillBoxes(const std::vector<render::Box>& boxes, const Color4B& color) {
    const uint32_t word = wordOf(color);
    for (const render::Box& b : boxes) {
      surfaceOwner.deferredDraws().add(render::DeferredDraws::fill(b, word));
    }
    surfaceOwner.markChanged();
  }

  void applyClipQuads(cairo_t* ctx, int ox, int oy) const {
    if (!clip) return;
    cairo_identity_matrix(ctx);
    for (const DeviceQuad& q : clip->quads) {
      cairo_move_to(ctx, q.x[0] - ox, q.y[0] - oy);
      for (int k = 1; k < 4; ++k) cairo_line_to(ctx, q.x[k] - ox, q.y[k] - oy);
      cairo_close_path(ctx);
      cairo_clip(ctx);
    }
  }

  void blendPerPixel(cairo_surface_t* picture, const cairo_matrix_t& srcToDevice, const Rect& dest,
                     const BlendFunc& blend) {
    cairo_matrix_t device = deviceFrom(self.transform_);
    auto path = [&](cairo_t* ctx) {
      cairo_rectangle(ctx, dest.getMinX(), dest.getMinY(), dest.size.width, dest.size.height);
    };
    blendPerPixelPath(picture, srcToDevice, path, nullptr, blend, &device);
  }

  // The general case: the source is sampled into a scratch picture, the covered area into an
  // 8-bit coverage, and every covered pixel is blended by the GL formula, then mixed with the old
  // pixel by its coverage (as antialiasing would). Within a frame's damage both are still made
  // for the whole covered box, unclipped, and only the blend is limited to the damage.
  template <typename PathFn>
  void blendPerPixelPath(cairo_surface_t* picture, const cairo_matrix_t& srcToDevice,
                         const PathFn& path, const float* solid, const BlendFunc& blend,
                         const cairo_matrix_t* pathToDevice = nullptr) {
    const cairo_matrix_t& pathMatrix = pathToDevice ? *pathToDevice : srcToDevice;
    // Bounds of the covered area in device pixels.
    cairo_t* probe = cairo_create(surface);
    cairo_set_matrix(probe, &pathMatrix);
    path(probe);
    cairo_identity_matrix(probe);
    double bx0, by0, bx1, by1;
    cairo_fill_extents(probe, &bx0, &by0, &bx1, &by1);
    cairo_destroy(probe);
    int ix0 = std::max(0, static_cast<int>(std::floor(bx0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(by0)));
    int ix1 = std::min(width, static_cast<int>(std::ceil(bx1)));
    int iy1 = std::min(height, static_cast<int>(std::ceil(by1)));
    if (ix1 <= ix0 || iy1 <= iy0) return;
    if (limit && !render::meets(*limit, {ix0, iy0, ix1, iy1})) return;
    const int bw = ix1 - ix0, bh = iy1 - iy0;

    auto coverage = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, bw, bh));
    {
      cairo_t* c = cairo_create(coverage.get());
      applyClipQuads(c, ix0, iy0);
      cairo_identity_matrix(c);
      cairo_translate(c, -ix0, -iy0);
      cairo_transform(c, &pathMatrix);
      path(c);
      cairo_set_source_rgba(c, 1, 1, 1, 1);
      cairo_fill(c);
      cairo_destroy(c);
      cairo_surface_flush(coverage.get());
    }
    std::shared_ptr<cairo_surface_t> sampled;
    if (picture != nullptr) {
      sampled = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh));
      cairo_t* c = cairo_create(sampled.get());
      cairo_translate(c, -ix0, -iy0);
      cairo_transform(c, &srcToDevice);
      cairo_set_source_surface(c, picture, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_BILINEAR);
      cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
      cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
      cairo_paint(c);
      cairo_destroy(c);
      cairo_surface_flush(sampled.get());
    }
    std::shared_ptr<cairo_surface_t> mask = clipMask();
    if (mask) cairo_surface_flush(mask.get());
    surfaceOwner.deferredDraws().add(
        render::DeferredDraws::blend(ix0, iy0, bw, bh, std::move(coverage), std::move(sampled),
                                     solid, blend, std::move(mask)),
        limit);
  }

  Renderer& self;
  cairo_surface_t* surface;
  int width;
  int height;
  RenderSurface& surfaceOwner;
  cairo_t* cr = nullptr;
  // Recording: where draws go, for which target, and who is drawing.
  std::vector<Command> commands;
  DrawList* list = nullptr;
  const RenderSurface* recordTarget = nullptr;
  // Whether draws are recorded with their words and bounds, to work out a frame's damage.
  bool recording = false;
  // While recording for a damage, the stencil masks it kept from the frame before, by
  // signature, and this frame's stencils.
  const std::unordered_map<uint64_t, std::shared_ptr<cairo_surface_t>>* keptMasks = nullptr;
  std::vector<std::shared_ptr<StencilMask>> frameMasks;
  const void* node = nullptr;
  uint32_t ordinal = 0;
  ClipPtr clip;
  // Stencils with no alpha test count every covered pixel: pictures draw as solid quads.
  bool coverageOnly = false;
  // Drawing within a frame's damage: the disjoint boxes the draw at hand is limited to (also
  // given to the queued draws; null when it is not limited), and the scratch picture kept with
  // the damage.
  std::shared_ptr<const std::vector<render::Box>> limit;
  std::shared_ptr<cairo_surface_t>* scratch = nullptr;
};

Renderer::Renderer(RenderSurface& target) : impl_(std::make_unique<Impl>(*this, target)) {}

Renderer::~Renderer() = default;

void Renderer::drawTree(Node* root, const AffineTransform& parentToTarget) {
  if (impl_->cr == nullptr || root == nullptr) return;
  DrawList drawn;
  impl_->recordTree(root, parentToTarget, drawn, &impl_->surfaceOwner);
  impl_->execute(drawn);
}

void Renderer::drawTexture(const Texture2D* texture, const Rect& sourceRect, const Rect& destRect,
                           const Color3B& tint, uint8_t opacity, const BlendFunc& blend,
                           bool rotated) {
  if (impl_->cr == nullptr || texture == nullptr) return;
  impl_->recordTexture(const_cast<Texture2D*>(texture), sourceRect, destRect, tint, opacity, blend,
                       rotated);
}

void Renderer::fillRect(const Rect& rect, const Color4B& color, const BlendFunc& blend) {
  if (impl_->cr == nullptr) return;
  impl_->recordFillRect(rect, color, blend);
}

void Renderer::fillCircle(const Vec2& centre, float radius, const Color4B& color,
                          const BlendFunc& blend) {
  if (impl_->cr == nullptr || radius <= 0.f || !usable(transform_)) return;
  Shape shape;
  shape.kind = Shape::Kind::CIRCLE;
  shape.centre = centre;
  shape.radius = radius;
  impl_->recordFill(std::move(shape), color, blend);
}

void Renderer::fillPolygon(const Vec2* points, int count, const Color4B& color,
                           const BlendFunc& blend) {
  if (impl_->cr == nullptr || points == nullptr || count < 3 || !usable(transform_)) return;
  Shape shape;
  shape.kind = Shape::Kind::POLYGON;
  shape.points.assign(points, points + count);
  impl_->recordFill(std::move(shape), color, blend);
}

namespace {

// The design resolution scaled to the surface, as the screen shows a scene; false when there
// is no size to scale.
bool sceneToTarget(const RenderSurface& target, AffineTransform& out) {
  Size visible = Director::getInstance()->getVisibleSize();
  if (visible.width <= 0.f || visible.height <= 0.f) return false;
  out = AffineTransform{static_cast<float>(target.getWidth()) / visible.width,   0, 0,
                        static_cast<float>(target.getHeight()) / visible.height, 0, 0};
  return true;
}

}  // namespace

void Renderer::renderScene(Scene* scene, RenderSurface& target) {
  if (scene == nullptr || !target.isValid()) return;
  AffineTransform scale;
  if (!sceneToTarget(target, scale)) return;
  Renderer renderer(target);
  renderer.drawTree(scene, scale);
}

void Renderer::redrawScene(Scene* scene, RenderSurface& target, const Color4B& background,
                           FrameDamage& damage) {
  FrameDamage::State& st = damage.state();
  st.boxes.clear();
  st.whole = false;
  if (!target.isValid()) {
    damage.invalidate();
    return;
  }
  const int w = target.getWidth(), h = target.getHeight();
  DrawList drawn;
  {
    Renderer renderer(target);
    Impl& im = *renderer.impl_;
    AffineTransform scale;
    if (scene != nullptr && sceneToTarget(target, scale)) {
      im.recording = true;
      if (st.width != w || st.height != h) st.masks.clear();
      im.keptMasks = &st.masks;
      im.recordTree(scene, scale, drawn, &target);
    }
    render::DamageRegion region(w, h);
    // Only a frame this damage drew last, untouched since, can be drawn over.
    const bool kept = st.valid && st.surfaceId == target.getUniqueId() && st.width == w &&
                      st.height == h && st.surfaceVersion == target.getVersion() &&
                      st.scene == scene && st.background == background;
    if (kept) {
      drawn.record.addChangesSince(st.last, region);
    } else {
      region.addWhole();
    }
    if (region.whole()) {
      im.fillBoxes(region.boxes(), background);
      im.execute(drawn);
      st.whole = true;
    } else if (!region.empty()) {
      im.scratch = &st.scratch;
      im.executeWithin(drawn, region, background);
    }
    for (const render::Box& b : region.boxes()) {
      st.boxes.push_back({b.left, b.top, b.right - b.left, b.bottom - b.top});
    }
    // The masks this frame made or kept stay for the next; those of stencils gone are let go.
    st.masks.clear();
    for (const std::shared_ptr<StencilMask>& m : im.frameMasks) {
      if (m->made) st.masks.emplace(m->signature, m->made);
    }
  }  // the session ends: queued drawing is done
  st.last.swap(drawn.record);
  st.valid = true;
  st.surfaceId = target.getUniqueId();
  st.surfaceVersion = target.getVersion();
  st.width = w;
  st.height = h;
  st.scene = scene;
  st.background = background;
}

void Renderer::setThreadCount(int count) {
  render::StripePool::instance().setThreadCount(count);
}

int Renderer::getThreadCount() {
  return render::StripePool::instance().threadCount();
}

int Renderer::defaultThreadCount() {
  return render::StripePool::defaultThreadCount();
}

uint64_t Renderer::sharedBatchCount() {
  return render::StripePool::instance().sharedRuns();
}

int Renderer::lastSharedBatchParts() {
  return render::StripePool::instance().lastSharedParts();
}

uint64_t Renderer::labelRasterCount() {
  return render::LabelCache::instance().rasterCount();
}

uint64_t Renderer::stencilMaskCount() {
  return stencilMasksMade;
}

size_t Renderer::cachedPictureCount() {
  return render::PictureCache::instance().size();
}

bool Renderer::saveScreenshot(Scene* scene, const std::string& fullPath) {
  Size frame = GLView::DEFAULT_FRAME_SIZE;
  if (GLView* view = Director::getInstance()->getOpenGLView()) frame = view->getFrameSize();
  RenderSurface picture(static_cast<int>(frame.width), static_cast<int>(frame.height));
  if (!picture.isValid()) {
    log("Renderer::saveScreenshot: cannot make a %dx%d picture", static_cast<int>(frame.width),
        static_cast<int>(frame.height));
    return false;
  }
  renderScene(scene, picture);
  // A screen has no alpha: it shows the frame buffer's colour values as they are. Blend pairs
  // such as (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) lower the stored alpha of pixels that are opaque on
  // screen, so un-premultiplying them would wash the picture out; write the stored colours
  // as opaque pixels instead.
  Image stored = picture.toImage();
  std::vector<uint8_t> opaque = stored.getData();
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  Image screen;
  if (!screen.initWithRawData(opaque.data(), stored.getWidth(), stored.getHeight(), true) ||
      !screen.saveToFile(fullPath, false)) {
    log("Renderer::saveScreenshot: cannot write %s", fullPath.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
