// Whole pictures pinned by a hash of their pixels: one busy scene for each way the renderer can
// draw (plain copies, transformed and mirrored pictures, fades and tints, every blend path, solid
// and translucent colour layers, stencils and clipping rectangles, targets inside targets, sheet
// frames, custom drawing, a scene scaled to an odd frame size and labels at whole pixels).
// Faster drawing must leave every one of these pixels as it was; a changed hash names the
// scene that changed. The hashes hold for Debian 12's cairo, pixman and FreeType; another
// version of them may round differently.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {
namespace {

using rendertest::makeTexture;

uint64_t fnv(const std::vector<uint8_t>& bytes, int w, int h) {
  uint64_t v = 1469598103934665603ull;
  auto mix = [&](uint8_t b) {
    v ^= b;
    v *= 1099511628211ull;
  };
  for (int k = 0; k < 4; ++k) mix(static_cast<uint8_t>(w >> (8 * k)));
  for (int k = 0; k < 4; ++k) mix(static_cast<uint8_t>(h >> (8 * k)));
  for (uint8_t b : bytes) mix(b);
  return v;
}

uint64_t hashOf(const RenderTexture& rt) {
  const Image image = rt.newImage();
  return fnv(image.getData(), image.getWidth(), image.getHeight());
}

// A fixed sequence, so the scenes do not depend on the C library's generator.
struct Lcg {
  uint32_t state = 12345;
  uint32_t next(uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  }
};

// Gradients in every channel with a soft, partly transparent rim.
Texture2D* softPicture(int w, int h, int seed) {
  return makeTexture(w, h, [=](int x, int y) {
    const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
    const int rim = dx * dx + dy * dy > w * h ? 0 : 255 - (dx * dx + dy * dy) * 200 / (w * h);
    return Color4B(static_cast<uint8_t>(40 + 9 * x + seed * 30),
                   static_cast<uint8_t>(200 - 7 * y + seed * 11),
                   static_cast<uint8_t>(90 + 5 * (x + y)), static_cast<uint8_t>(rim));
  });
}

Texture2D* opaquePicture(int w, int h, int seed) {
  return makeTexture(w, h, [=](int x, int y) {
    return Color4B(static_cast<uint8_t>(30 + 11 * x + seed * 40), static_cast<uint8_t>(220 - 9 * y),
                   static_cast<uint8_t>(60 + 13 * seed), 255);
  });
}

// Sprites of every kind over an opaque ground, then a translucent layer over part of them.
uint64_t spritesScene() {
  Texture2D* pictures[] = {softPicture(24, 20, 0), opaquePicture(17, 23, 1), softPicture(9, 9, 2)};
  RenderTexture* rt = RenderTexture::create(200, 150);
  Node* root = Node::create();
  root->addChild(LayerColor::create({255, 231, 197, 255}, 200, 150));
  Lcg lcg;
  for (int i = 0; i < 60; ++i) {
    auto* s = Sprite::createWithTexture(pictures[i % 3]);
    s->setPosition(static_cast<float>(lcg.next(200)), static_cast<float>(lcg.next(150)));
    switch (i % 6) {
      case 1:
        s->setRotation(static_cast<float>(lcg.next(360)));
        s->setScale(0.6f + 0.1f * static_cast<float>(lcg.next(20)));
        break;
      case 2:
        s->setPosition(s->getPosition() + Vec2(0.5f, 0.25f));
        break;
      case 3:
        s->setFlippedX(true);
        break;
      case 4:
        s->setScale(1.f, -1.f);
        break;
      default:
        break;
    }
    if (i % 5 == 1) s->setOpacity(static_cast<uint8_t>(60 + lcg.next(190)));
    if (i % 7 == 2) s->setColor({200, static_cast<uint8_t>(lcg.next(256)), 255});
    root->addChild(s, static_cast<int>(i % 3));
  }
  root->addChild(LayerColor::create({10, 130, 206, 100}, 120, 80), 5);
  auto* faint = LayerColor::create({250, 98, 82, 255}, 50, 40);
  faint->setPosition(130.25f, 90.5f);
  faint->setOpacity(77);
  root->addChild(faint, 6);
  rt->begin();
  rt->visit(root);
  rt->end();
  return hashOf(*rt);
}

// Each factor pair, once at whole pixels and once turned, over a picture.
uint64_t blendScene() {
  const BlendFunc pairs[] = {{blend::ONE, blend::ONE_MINUS_SRC_ALPHA},
                             {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA},
                             {blend::ZERO, blend::ONE_MINUS_SRC_ALPHA},
                             {blend::ONE, blend::ONE},
                             {blend::DST_COLOR, blend::ZERO},
                             {blend::ONE, blend::ZERO},
                             {blend::SRC_ALPHA, blend::ONE},
                             {blend::ONE_MINUS_DST_ALPHA, blend::ONE}};
  RenderTexture* rt = RenderTexture::create(160, 90);
  Node* root = Node::create();
  auto* ground = Sprite::createWithTexture(opaquePicture(160, 45, 3));
  ground->setAnchorPoint(Vec2::ZERO);
  root->addChild(ground);
  Texture2D* top = softPicture(16, 16, 1);
  int i = 0;
  for (const BlendFunc& pair : pairs) {
    for (int turned = 0; turned < 2; ++turned) {
      auto* s = Sprite::createWithTexture(top);
      s->setBlendFunc(pair);
      s->setPosition(12.f + 19.f * static_cast<float>(i), turned ? 62.f : 30.f);
      if (turned) s->setRotation(25.f + 10.f * static_cast<float>(i));
      if (i % 2 == 1) s->setOpacity(180);
      root->addChild(s);
    }
    auto* layer = LayerColor::create({90, 200, 40, 140}, 10, 10);
    layer->setBlendFunc(pair);
    layer->setPosition(7.f + 19.f * static_cast<float>(i), 78.f);
    root->addChild(layer);
    ++i;
  }
  rt->begin();
  rt->visit(root);
  rt->end();
  return hashOf(*rt);
}

// A finger move of soft tinted stamps across a small canvas and off its edges, then the eraser
// and an additive pass over it.
uint64_t stampsScene() {
  RenderTexture* canvas = RenderTexture::create(160, 120);
  auto* brush = Sprite::createWithTexture(softPicture(32, 32, 0));
  brush->setColor({250, 98, 82});
  brush->setOpacity(200);
  brush->setScale(2.1f);
  Lcg lcg;
  canvas->begin();
  for (int i = 0; i < 120; ++i) {
    brush->setPosition(-30.f + 1.7f * static_cast<float>(i), 10.f + 0.9f * static_cast<float>(i));
    brush->setRotation(static_cast<float>(lcg.next(360)));
    canvas->visit(brush);
  }
  brush->setBlendFunc({blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
  brush->setScale(0.7f);
  for (int i = 0; i < 40; ++i) {
    brush->setPosition(20.f + 3.f * static_cast<float>(i), 60.f);
    canvas->visit(brush);
  }
  brush->setBlendFunc({blend::ONE, blend::ONE});
  brush->setColor({41, 171, 44});
  brush->setScale(1.f);
  for (int i = 0; i < 30; ++i) {
    brush->setPosition(150.f, 5.f + 4.f * static_cast<float>(i));
    canvas->visit(brush);
  }
  canvas->end();
  return hashOf(*canvas);
}

// Stencils with and without an alpha test, inverted, nested in a clipping rectangle.
uint64_t clippingScene() {
  RenderTexture* rt = RenderTexture::create(120, 100);
  Node* root = Node::create();
  auto* stencil = Sprite::createWithTexture(softPicture(40, 40, 2));
  stencil->setPosition(30, 30);
  stencil->setRotation(20);
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.3f);
  auto* inside = Sprite::createWithTexture(opaquePicture(50, 50, 0));
  inside->setPosition(30, 30);
  clip->addChild(inside);
  auto* turned = Sprite::createWithTexture(softPicture(20, 20, 1));
  turned->setPosition(40, 20);
  turned->setRotation(45);
  clip->addChild(turned);
  root->addChild(clip);

  auto* hole = LayerColor::create({255, 255, 255, 255}, 20, 20);
  hole->setPosition(80, 60);
  ClippingNode* inverted = ClippingNode::create(hole);
  inverted->setInverted(true);
  inverted->addChild(LayerColor::create({59, 73, 196, 200}, 120, 100));

  ClippingRectangleNode* box = ClippingRectangleNode::create(Rect(65.5f, 45.f, 50.f, 45.25f));
  box->addChild(inverted);
  auto* over = Sprite::createWithTexture(softPicture(30, 30, 0));
  over->setPosition(70, 50);
  box->addChild(over);
  auto* overTurned = Sprite::createWithTexture(opaquePicture(30, 12, 2));
  overTurned->setPosition(100, 80);
  overTurned->setRotation(-30);
  box->addChild(overTurned);
  root->addChild(box);
  rt->begin();
  rt->visit(root);
  rt->end();
  return hashOf(*rt);
}

// A painted target shown in another one: plain, tinted and faded, and turned.
uint64_t targetInTargetScene() {
  RenderTexture* inner = RenderTexture::create(30, 20);
  inner->retain();
  auto* paint = Sprite::createWithTexture(softPicture(20, 20, 1));
  paint->setPosition(15, 10);
  inner->begin();
  inner->visit(paint);
  inner->end();
  RenderTexture* rt = RenderTexture::create(100, 60);
  const Vec2 places[] = {{20, 20}, {55, 20}, {80.5f, 40.5f}};
  rt->begin();
  for (int i = 0; i < 3; ++i) {
    inner->setPosition(places[i]);
    inner->setColor(i == 1 ? Color3B(255, 140, 181) : Color3B::WHITE);
    inner->setOpacity(i == 1 ? 150 : 255);
    inner->setRotation(i == 2 ? 30.f : 0.f);
    rt->visit(inner);
  }
  rt->end();
  inner->release();
  return hashOf(*rt);
}

// Sheet frames, rotated in their sheet and trimmed, and a custom node's primitives.
class Shapes : public Node, public RenderDrawable {
 public:
  static Shapes* create() { return createAutoreleased<Shapes>(); }
  void draw(Renderer& r) override {
    r.fillRect({2, 2, 30.5f, 12}, {255, 134, 75, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    r.fillRect({10, 8, 20, 20}, {98, 224, 255, 120}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    r.fillCircle({40, 30}, 9.5f, {173, 105, 220, 255}, BlendFunc::ALPHA_PREMULTIPLIED);
    r.fillCircle({50, 20}, 7.f, {0, 0, 0, 255}, {blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
    const Vec2 tri[] = {{5, 40}, {25, 45}, {12, 55}};
    r.fillPolygon(tri, 3, {135, 214, 71, 200}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
  }
};

uint64_t framesAndShapesScene() {
  Texture2D* sheet = softPicture(40, 30, 0);
  RenderTexture* rt = RenderTexture::create(90, 70);
  Node* root = Node::create();
  root->addChild(LayerColor::create({190, 190, 190, 255}, 90, 70));
  SpriteFrame* upright = SpriteFrame::createWithTexture(sheet, Rect(2, 3, 14, 10));
  SpriteFrame* rotated =
      SpriteFrame::createWithTexture(sheet, Rect(20, 4, 12, 16), true, Vec2(1, -2), Size(18, 20));
  auto* a = Sprite::createWithSpriteFrame(upright);
  a->setPosition(60, 50);
  auto* b = Sprite::createWithSpriteFrame(rotated);
  b->setPosition(75, 20);
  auto* c = Sprite::createWithSpriteFrame(rotated);
  c->setPosition(60.5f, 20);
  c->setScale(1.5f);
  root->addChild(a);
  root->addChild(b);
  root->addChild(c);
  root->addChild(Shapes::create());
  rt->begin();
  rt->visit(root);
  rt->end();
  return hashOf(*rt);
}

// A design-size scene drawn onto a frame of another shape: every picture is scaled.
uint64_t scaledScene() {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create({255, 214, 71, 255}));
  Texture2D* big = opaquePicture(300, 200, 1);
  auto* s = Sprite::createWithTexture(big);
  s->setPosition(512, 384);
  scene->addChild(s);
  auto* soft = Sprite::createWithTexture(softPicture(120, 90, 2));
  soft->setPosition(300, 500);
  soft->setOpacity(200);
  scene->addChild(soft);
  scene->addChild(LayerColor::create({37, 36, 36, 90}, 400, 300));
  RenderSurface surface(333, 250);
  Renderer::renderScene(scene, surface);
  const Image image = surface.toImage();
  return fnv(image.getData(), image.getWidth(), image.getHeight());
}

// Labels whose pictures already sit on whole pixels.
uint64_t labelsScene() {
  RenderTexture* rt = RenderTexture::create(220, 80);
  Node* root = Node::create();
  Label* plain = Label::createWithTTF("Vumbo", "fonts/NotoSans-Regular.ttf", 24);
  plain->setAnchorPoint(Vec2::ZERO);
  plain->setPosition(4, 4);
  plain->setTextColor({37, 36, 36, 255});
  root->addChild(plain);
  Label* outlined = Label::createWithSystemFont("Box 12", "Arial", 28);
  outlined->enableOutline({255, 255, 255, 255}, 2);
  outlined->setAnchorPoint(Vec2::ZERO);
  outlined->setPosition(100, 30);
  outlined->setColor({250, 98, 82});
  root->addChild(outlined);
  rt->begin();
  rt->visit(root);
  rt->end();
  return hashOf(*rt);
}

struct GoldenRow {
  const char* name;
  std::function<uint64_t()> draw;
  uint64_t expected;
};

class RenderGoldenTest : public testing::EngineTest {};

TEST_F(RenderGoldenTest, EveryDrawingPathKeepsItsPixels) {
  const GoldenRow rows[] = {
      {"sprites", spritesScene, 0x485a2744ade110eull},
      {"blend pairs", blendScene, 0x6497c08fca0f6ce9ull},
      {"stamps", stampsScene, 0x82903407e5bc00b6ull},
      {"clipping", clippingScene, 0x2fd701e1321cfe39ull},
      {"target in target", targetInTargetScene, 0x749664561c29ebcull},
      {"frames and shapes", framesAndShapesScene, 0x81aaf762ed78fcc1ull},
      {"scaled scene", scaledScene, 0x243bca82196f5701ull},
      {"labels", labelsScene, 0x265c356f4fdb11a8ull},
  };
  for (const GoldenRow& row : rows) {
    const uint64_t got = row.draw();
    EXPECT_EQ(got, row.expected) << row.name << ": 0x" << std::hex << got;
  }
}

}  // namespace
}  // namespace engine
