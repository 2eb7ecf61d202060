// Drawing only what changed: each frame drawn through a FrameDamage onto the frame kept from the
// last one must equal, byte for byte, the same frame cleared and drawn in full. A frame with no
// change draws nothing; a change damages only around what changed; a first frame, another
// target, a target drawn on by other means, a scene switch and a covering fade draw everything.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/Harness.h"
#include "engine/widgets/ParticleSystem.h"

namespace engine {
namespace {

using rendertest::makeTexture;

// Each test here builds at least one backdrop(), which holds a label in this font, so the whole
// suite depends on this file being installed at this absolute path.
constexpr const char* kFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const Color4B kBlack(0, 0, 0, 255);

// A picture with soft, partly transparent edges and a gradient, so that bilinear sampling,
// antialiased edges and alpha all show in the pixels.
Texture2D* pattern(int w, int h, int seed) {
  return makeTexture(w, h, [=](int x, int y) {
    // Adding 0.5 samples the middle of the pixel, so dx and dy run symmetrically inside -0.5..0.5
    // and the picture is the same shape seen from either side.
    const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
    const double d = std::sqrt(dx * dx + dy * dy) * 2;
    // d is 0 in the centre and 1 where the ellipse touches the sides. Up to 0.7 the picture is
    // opaque, then alpha falls in a straight line to 0: at d = 0.85 it is 255 * 0.15 / 0.3 = 127.
    // The corners, past d = 1, are fully clear.
    const auto a = static_cast<uint8_t>(d >= 1 ? 0 : d < 0.7 ? 255 : 255 * (1 - d) / 0.3);
    // The remainders keep each channel at 239 or less, so the casts never wrap. In blue, % binds
    // before +, so seed 4 gives 90 + 160 % 150 = 100.
    return Color4B(static_cast<uint8_t>(40 + (x * 5 + seed * 50) % 200),
                   static_cast<uint8_t>(30 + (y * 7 + seed * 30) % 210),
                   static_cast<uint8_t>(90 + seed * 40 % 150), a);
  });
}

// A fully opaque picture: what it covers, it hides.
Texture2D* solidPattern(int w, int h, int seed) {
  return makeTexture(w, h, [=](int x, int y) {
    // Alpha is 255 in every pixel, the condition for hiding what lies below. The colours stay
    // between 20 and 249, and the seed shifts them so that two of these pictures can be told
    // apart.
    return Color4B(static_cast<uint8_t>(20 + (x * 3 + seed * 70) % 230),
                   static_cast<uint8_t>(60 + (x + y + seed * 20) % 190),
                   static_cast<uint8_t>(200 - (y * 2 + seed * 30) % 180), 255);
  });
}

// The sprite is handed back so that a caller can go on to scale, turn or keep it. The parent it is
// added to keeps it alive, so tests hold plain pointers.
Sprite* spriteAt(Node* parent, Texture2D* texture, Vec2 at, int z = 0) {
  auto* s = Sprite::createWithTexture(texture);
  s->setPosition(at);
  parent->addChild(s, z);
  return s;
}

// A frame of w x h whose middle, `border` in from each side, is a transparent hole.
Texture2D* holedFrame(int w, int h, int border) {
  return makeTexture(w, h, [=](int x, int y) {
    // The hole takes in its left and lower limits and leaves out the far ones: 300 wide with a
    // border of 40 makes columns 40 to 259 clear, 220 in all.
    const bool hole = x >= border && y >= border && x < w - border && y < h - border;
    return hole ? Color4B(0, 0, 0, 0)
                : Color4B(static_cast<uint8_t>(x % 256), 40, static_cast<uint8_t>(y % 256), 210);
  });
}

// Something to draw over, across the whole target, so that changes anywhere cut through
// draws of every kind: an opaque colour, a large scaled picture, a plain copy, a veil blended
// pixel by pixel, a few pictures and a label.
void backdrop(Scene* scene) {
  // The backdrop's lower nodes use z from -10 to -7, and its frame uses 20. Nodes that the tests
  // add must stay between those to be drawn over the backdrop and under the frame; the highest z
  // in the table is 15.
  scene->addChild(LayerColor::create({60, 90, 120, 255}), -10);
  auto* big = spriteAt(scene, pattern(300, 220, 1), {420, 380}, -9);
  big->setScale(2.2f);
  spriteAt(scene, pattern(500, 400, 5), {600, 300}, -9);
  auto* veil = LayerColor::create({255, 240, 200, 50}, 940, 640);
  veil->setPosition(40, 60);
  scene->addChild(veil, -8);
  // Opaque pictures hide what lies under them: a plain copy and an upright scaled stamp.
  spriteAt(scene, solidPattern(220, 160, 1), {700, 420}, -8);
  // The two factors differ but the picture is not turned, so its 186 x 130 pixels stay an upright
  // opaque rectangle that can still hide what is below.
  spriteAt(scene, solidPattern(120, 100, 2), {260, 250}, -8)->setScale(1.55f, 1.3f);
  // Over everything, a frame with a hole, as screens lay one over their middle.
  spriteAt(scene, holedFrame(1024, 768, 60), {512, 384}, 20);
  spriteAt(scene, pattern(90, 70, 2), {150, 600}, -8)->setRotation(20);
  spriteAt(scene, pattern(64, 64, 3), {820, 140}, -8);
  auto* label = Label::createWithTTF("Vumbo", kFont, 40);
  label->enableOutline({20, 20, 20, 255}, 2);
  label->setPosition(700, 650);
  scene->addChild(label, -7);
}

// The kept frame with its damage, and the check of every frame against a full drawing.
class Frames {
 public:
  // Nothing is drawn here and the damage starts without a record, so the first draw() has no last
  // frame to build on and must report the whole target.
  Frames(int w, int h, Color4B background = kBlack)
      : kept_(w, h), width_(w), height_(h), background_(background) {}

  // Draws the scene's next frame both ways and compares them; the share of the target that
  // was damaged.
  double draw(Scene* scene) {
    // The kept surface is deliberately not cleared: it still holds the last frame, and redrawScene
    // has to bring it up to date by itself. The reference below starts from a fresh surface each
    // time, so a stale pixel in one cannot also be in the other.
    Renderer::redrawScene(scene, kept_, background_, damage_);
    RenderSurface full(width_, height_);
    full.clear(background_);
    Renderer::renderScene(scene, full);
    const std::vector<uint32_t> a = kept_.copyPixels(), b = full.copyPixels();
    size_t differ = 0, first = a.size();
    // Both surfaces have the same size, so one index serves both. All differences are counted, but
    // just the first is kept for the message.
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) {
        if (differ++ == 0) first = i;
      }
    }
    // Pixels lie row by row, so at width 1024 index 2058 is x = 10, y = 2. ADD_FAILURE does not
    // leave the function: the caller still gets a share and goes on, which is why long loops must
    // check HasFailure() themselves.
    if (differ != 0) {
      ADD_FAILURE() << differ << " pixels differ from the full drawing, first at ("
                    << first % width_ << ", " << first / width_ << "): " << std::hex << a[first]
                    << " for " << b[first];
    }
    // The areas are added up without looking for overlaps, so a pixel in two boxes would count
    // twice. The product is widened to 64 bits before multiplying.
    int64_t area = 0;
    for (const FrameDamage::Box& box : damage_.boxes()) {
      area += int64_t{box.width} * box.height;
    }
    // Both numbers are whole and small enough for a double to hold exactly, so a whole frame gives
    // exactly 1.0 and an empty list exactly 0.0. The tests compare with == on the strength of
    // this.
    return static_cast<double>(area) / (static_cast<double>(width_) * height_);
  }
  // Handed out as a reference so that a test can invalidate the record between two frames or ask
  // how the last frame was drawn.
  FrameDamage& damage() { return damage_; }
  // Drawing on this surface directly goes past the damage record; one test does so to check that
  // the next frame notices.
  RenderSurface& kept() { return kept_; }
  // Takes effect at the next draw(), for the kept frame and the reference alike. The pixels
  // already kept still show the old colour until then.
  void setBackground(const Color4B& background) { background_ = background; }

 private:
  RenderSurface kept_;
  FrameDamage damage_;
  int width_;
  int height_;
  Color4B background_;
};

class RenderDamageTest : public testing::EngineTest {
 protected:
  void TearDown() override {
    // The thread count belongs to Renderer as a whole and not to one fixture, so a value set in a
    // test would carry over into the tests that follow. It is put back before the base fixture is
    // taken down.
    Renderer::setThreadCount(0);
    EngineTest::TearDown();
  }
  // A particle file beside the test.
  std::string particleFile() {
    const std::string path = harness().writablePath() + "sparks.plist";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    // At 60 particles a second and 0.6 seconds of life about 36 are in flight at once, below the
    // limit of 40. They shrink from 18 to 6 and fade to clear, so each one changes in every frame
    // even apart from its movement.
    const std::pair<const char*, double> keys[] = {{"maxParticles", 40},
                                                   {"duration", -1},
                                                   {"particleLifespan", 0.6},
                                                   {"emissionRate", 60},
                                                   {"angle", 90},
                                                   {"angleVariance", 60},
                                                   {"speed", 160},
                                                   {"speedVariance", 40},
                                                   {"gravityy", -200},
                                                   {"startColorRed", 1},
                                                   {"startColorGreen", 0.6},
                                                   {"startColorBlue", 0.2},
                                                   {"startColorAlpha", 1},
                                                   {"finishColorRed", 1},
                                                   {"finishColorGreen", 1},
                                                   {"finishColorBlue", 1},
                                                   {"finishColorAlpha", 0},
                                                   {"startParticleSize", 18},
                                                   {"finishParticleSize", 6}};
    for (const auto& [k, v] : keys) out << "<key>" << k << "</key><real>" << v << "</real>";
    out << "</dict></plist>";
    // The stream is closed when the function returns, which writes out anything still buffered.
    // The caller can therefore read the file as soon as it has the path.
    return path;
  }
};

// A node that draws with the primitives: a faded disc, an opaque polygon and a picture.
class Doodle : public Node, public RenderDrawable {
 public:
  static Doodle* create() { return createAutoreleased<Doodle>(); }
  // The shapes are drawn straight from the public fields below. Setting a field tells the scene
  // nothing, so a change shows up only in the calls made here; the renderer has to compare those
  // calls to find it.
  void draw(Renderer& renderer) override {
    renderer.fillCircle({40, 40}, radius, {250, 200, 40, 150}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    const Vec2 points[] = {{100, 0}, {160 + corner, 20}, {130, 90}};
    renderer.fillPolygon(points, 3, {30, 200, 90, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Without a picture the disc and the polygon are still drawn. With one, the source stays at 32
    // x 32 while the target widens with corner, so at corner = 6.5 it is stretched to 54.5 x 48
    // and has to be sampled.
    if (picture != nullptr) {
      renderer.drawTexture(picture, {0, 0, 32, 32}, {0, 100, 48 + corner, 48}, Color3B::WHITE, 255,
                           BlendFunc::ALPHA_PREMULTIPLIED);
    }
  }
  float radius = 30;
  float corner = 0;
  Texture2D* picture = nullptr;
};

// One row: builds its changing part on top of the backdrop and gives the change made before
// each frame after the first.
struct DamageCase {
  // Shown in test listings after every character other than a letter or digit has become an
  // underscore, so two rows must differ in more than punctuation.
  const char* name;
  // Called once, before the scene runs. The function it returns is then called with 1 to 5, one
  // call before each frame, and has to change something visible every time, because the test
  // expects some damage in each of these frames.
  std::function<std::function<void(int frame)>(Scene*, testing::Harness&)> build;
  // The most of the target one change may damage: it stays local to what changed.
  double maxShare = 0.2;
};

// The table is built at static initialisation, before any fixture exists. A row must therefore
// make its nodes and textures inside its lambda, which runs within the test, and never while the
// table itself is being filled.
const DamageCase kCases[] = {
    {"a sprite moves by whole pixels",
     [](Scene* s, testing::Harness&) {
       Sprite* sp = spriteAt(s, pattern(80, 60, 4), {300, 300});
       return [sp](int i) { sp->setPosition(300.f + 7 * i, 300.f + 3 * i); };
     }},
    {"two sprites far apart move",
     [](Scene* s, testing::Harness&) {
       Sprite* a = spriteAt(s, pattern(60, 60, 4), {150, 150});
       Sprite* b = spriteAt(s, pattern(60, 60, 2), {850, 600});
       b->setBlendFunc({blend::DST_COLOR, blend::ONE_MINUS_SRC_ALPHA});
       // One box around both changes would reach from about (120, 120) to (880, 630), which is 49%
       // of the target and well over the 20% allowed. The row passes only if the two places are
       // kept as separate damage.
       return [a, b](int i) {
         a->setPosition(150.f + 5 * i, 150.f + 2.5f * i);
         b->setPosition(850.f - 4 * i, 600.f);
       };
     }},
    {"opaque pictures move over and under moving sprites",
     [](Scene* s, testing::Harness&) {
       Sprite* under = spriteAt(s, pattern(80, 80, 3), {420, 330}, 1);
       Sprite* cover = spriteAt(s, solidPattern(160, 120, 4), {450, 350}, 2);
       Sprite* turned = spriteAt(s, solidPattern(100, 90, 5), {620, 300}, 2);
       turned->setRotation(90);
       // A quarter turn with an even scale leaves the picture an upright rectangle, 126 wide and
       // 140 high, so it can still hide what is below although its axes are swapped.
       turned->setScale(1.4f);
       Sprite* over = spriteAt(s, pattern(50, 50, 1), {470, 360}, 3);
       return [under, cover, turned, over](int i) {
         under->setPosition(420.f + 6 * i, 330.f + 2.5f * i);
         // In frames 1 and 5 the cover does not change while sprites move below and above it, so
         // what it hides must stay hidden without the cover itself being the reason for the
         // damage.
         if (i % 2 == 0) cover->setPosition(450.f + 3 * i, 350.f - 1.5f * i);
         if (i == 3) cover->setScale(1.25f);
         turned->setPosition(620.f - 7.5f * i, 300.f);
         if (i == 5) turned->setRotation(180);
         over->setPosition(470.f - 4 * i, 360.f + 5 * i);
       };
     },
     0.3},
    {"pictures that hide only part of what they cover, over moving sprites",
     [](Scene* s, testing::Harness&) {
       // Each moving sprite passes under one of them: a faded opaque copy, an opaque picture
       // turned a little (its corners show what is under), an opaque picture inside a stencil,
       // and the very edges of an opaque copy.
       std::vector<Sprite*> movers;
       const Vec2 places[] = {{150, 200}, {420, 200}, {700, 200}, {420, 520}};
       for (const Vec2& at : places) {
         Sprite* m = spriteAt(s, solidPattern(60, 60, 3), at, 1);
         // Turned by 10 degrees, the 60-pixel square reaches 34.8 pixels from its centre instead
         // of 30, so its edges cross the pixel grid at a slant as it slides under the covers.
         m->setRotation(10);
         movers.push_back(m);
       }
       spriteAt(s, solidPattern(120, 100, 4), {150, 200}, 2)->setOpacity(200);
       spriteAt(s, solidPattern(120, 100, 5), {420, 200}, 2)->setRotation(30);
       // The stencil is 60 wide and the picture it clips is 120, so just part of the picture
       // shows. Treating the whole picture as opaque cover would drop the sprite beneath it where
       // the stencil cuts the picture away.
       auto* stencil = LayerColor::create({255, 255, 255, 255}, 60, 100);
       auto* clip = ClippingNode::create(stencil);
       clip->setPosition(640, 150);
       spriteAt(clip, solidPattern(120, 100, 6), {60, 50});
       s->addChild(clip, 2);
       // This copy spans 380 to 460 across. The sprite beneath reaches 34.8 from its centre at
       // 420, so it is hidden at first; after one step of 13 it ends at 467.8 and its corner comes
       // out past the edge.
       spriteAt(s, solidPattern(80, 80, 1), {420, 520}, 2);
       return [movers](int i) {
         for (size_t k = 0; k < movers.size(); ++k) {
           // Steps add up from the current position here instead of being worked out from i.
           // Vertically they are 2, 1, 0, -1 and -2, so the sprites rise and come back to their
           // starting height.
           movers[k]->setPosition(movers[k]->getPosition() + Vec2(k == 3 ? 13.f : 9.f, 3.f - i));
         }
       };
     },
     0.4},
    {"a sprite crosses the edge of a frame's hole",
     [](Scene* s, testing::Harness&) {
       // The hole's left and right edges stand at x = 390 and 610, its top at y = 460.
       spriteAt(s, holedFrame(300, 200, 40), {500, 400}, 5);
       Sprite* across = spriteAt(s, solidPattern(50, 40, 2), {380, 400}, 1);
       // These come up to the edges a pixel a frame, from inside the hole: the damage's edge
       // passes the hole's edge pixel by pixel.
       Sprite* left = spriteAt(s, solidPattern(50, 30, 3), {419, 390}, 1);
       Sprite* top = spriteAt(s, solidPattern(40, 50, 4), {520, 431}, 1);
       Sprite* right = spriteAt(s, solidPattern(40, 30, 5), {586, 360}, 1);
       return [across, left, top, right](int i) {
         across->setPosition(380.f - 9 * i, 400.f + 11 * i);
         left->setPosition(419.f - i, 390.f);
         top->setPosition(520.f, 431.f + i);
         right->setPosition(586.f + i, 360.f);
       };
     }},
    {"a sprite moves by parts of a pixel",
     [](Scene* s, testing::Harness&) {
       Sprite* sp = spriteAt(s, pattern(80, 60, 4), {300, 300});
       // The edges fall inside pixels, which are then only partly covered. Damage rounded to the
       // nearest pixel instead of outwards would leave a thin trail of the last position.
       return [sp](int i) { sp->setPosition(300.f + 2.37f * i, 300.f - 1.61f * i); };
     }},
    {"a turned sprite spins and grows",
     [](Scene* s, testing::Harness&) {
       Sprite* sp = spriteAt(s, pattern(80, 60, 4), {500, 420});
       sp->setRotation(10);
       // Angle and size change together, so the box around the sprite differs each time. Both the
       // old outline and the new one have to be redrawn.
       return [sp](int i) {
         sp->setRotation(10.f + 17.f * i);
         sp->setScale(1.2f + 0.07f * i);
       };
     }},
    {"a sprite fades",
     [](Scene* s, testing::Harness&) {
       Sprite* sp = spriteAt(s, pattern(80, 60, 4), {300, 300});
       sp->setScale(1.5f);
       // Opacity runs 215, 175, 135, 95, 55 and never reaches 0, so the sprite stays visible. Its
       // outline does not move; only its strength tells the frames apart.
       return [sp](int i) { sp->setOpacity(static_cast<uint8_t>(255 - 40 * i)); };
     }},
    {"a sprite is tinted",
     [](Scene* s, testing::Harness&) {
       Sprite* sp = spriteAt(s, pattern(80, 60, 4), {300.5f, 300.25f});
       return [sp](int i) { sp->setColor({255, static_cast<uint8_t>(250 - 30 * i), 120}); };
     }},
    {"a sprite changes frame and flips",
     [](Scene* s, testing::Harness&) {
       // Two frames side by side, each 64 x 64, with alpha from 100 to 226 on the left and from
       // 191 down to 128 on the right. Neither half is opaque, so the backdrop shows through both.
       Texture2D* sheet = makeTexture(128, 64, [](int x, int y) {
         return x < 64 ? Color4B(200, 40, 40, static_cast<uint8_t>(100 + y * 2))
                       : Color4B(40, 40, 200, static_cast<uint8_t>(255 - x));
       });
       auto* sp = Sprite::createWithTexture(sheet, {0, 0, 64, 64});
       sp->setPosition(610, 250);
       s->addChild(sp);
       Texture2D* other = pattern(50, 90, 6);
       return [sp, sheet, other](int i) {
         if (i == 4) {
           sp->setTexture(other);
           sp->setTextureRect({0, 0, 50, 90});
         } else {
           sp->setTextureRect({64.f * (i % 2), 0, 64, 64});
         }
         // Flipped in frame 3 alone, so frame 4 changes the texture and undoes the flip at once.
         sp->setFlippedX(i % 3 == 0);
         (void)sheet;
       };
     }},
    {"sprites are added, then removed",
     [](Scene* s, testing::Harness&) {
       // The list is shared through a pointer because the function that is returned must change it
       // between calls, and a captured copy would be constant inside the lambda.
       auto added = std::make_shared<std::vector<Sprite*>>();
       Texture2D* t = pattern(70, 70, 5);
       // Added in frames 1, 2 and 4, removed oldest first in frames 3 and 5.
       return [s, added, t](int i) {
         // With sprites A, B and C the frames go: add A, add B, remove A, add C, remove B. A
         // removal leaves nothing to draw at that place, so the damage has to come from where the
         // sprite was in the last frame.
         if (i % 2 == 1 && i > 1) {
           added->front()->removeFromParent();
           added->erase(added->begin());
         } else {
           Sprite* sp = spriteAt(s, t, {200.f + 90 * i, 500.f - 10 * i}, i);
           sp->setRotation(13.f * i);
           added->push_back(sp);
         }
       };
     }},
    {"a sprite is hidden and shown",
     [](Scene* s, testing::Harness&) {
       Sprite* sp = spriteAt(s, pattern(80, 60, 4), {400, 200});
       sp->setScale(1.7f);
       // Hidden in the odd frames and shown in the even ones. Nothing but visibility changes, so a
       // frame has to be repaired from the place the sprite held in the frame before.
       return [sp](int i) { sp->setVisible(i % 2 == 0); };
     }},
    {"a label's text changes",
     [](Scene* s, testing::Harness&) {
       auto* label = Label::createWithTTF("Week 40", kFont, 36);
       label->enableOutline({250, 250, 250, 255}, 3);
       label->setColor({200, 30, 30});
       label->setPosition(480, 520);
       s->addChild(label, 3);
       return [label](int i) { label->setString("Week " + std::to_string(40 + 7 * i)); };
     }},
    {"a label moves and turns",
     [](Scene* s, testing::Harness&) {
       auto* label = Label::createWithTTF("Are you sure?", kFont, 30);
       label->enableOutline({0, 0, 0, 255}, 2);
       label->setPosition(480, 520);
       s->addChild(label, 3);
       return [label](int i) {
         label->setPosition(480.f + 3.3f * i, 520.f + 2 * i);
         // Frames 1 and 2 only shift the label; from frame 3 it is also turned, by 18 degrees at
         // first, so both upright and slanted text are drawn over an old position.
         if (i > 2) label->setRotation(6.f * i);
       };
     }},
    {"a clipping node moves",
     [](Scene* s, testing::Harness&) {
       auto* stencil = Sprite::createWithTexture(pattern(120, 90, 7));
       stencil->setRotation(25);
       auto* clip = ClippingNode::create(stencil);
       clip->setAlphaThreshold(0.5f);
       clip->setPosition(350, 300);
       spriteAt(clip, pattern(100, 100, 3), {10, 5})->setScale(1.4f);
       spriteAt(clip, pattern(60, 60, 2), {-30, 20});
       s->addChild(clip, 2);
       // Moving the clipping node takes the stencil and both pictures along, so the mask has to
       // move with them; one left at the old place would cut the pictures in the wrong spot.
       return [clip](int i) { clip->setPosition(350.f + 6.5f * i, 300.f + 4 * i); };
     }},
    {"a stencil moves while what it clips stays",
     [](Scene* s, testing::Harness&) {
       auto* stencil = Sprite::createWithTexture(pattern(120, 90, 7));
       auto* clip = ClippingNode::create(stencil);
       clip->setPosition(350, 300);
       spriteAt(clip, pattern(100, 100, 3), {10, 5})->setScale(2.4f);
       s->addChild(clip, 2);
       // The clipped picture keeps its place and pixels. Comparing pictures alone would find no
       // change, so the mask's own movement has to cause damage both where it uncovers the picture
       // and where it covers it.
       return [stencil](int i) {
         stencil->setPosition(9.f * i, -5.f * i);
         stencil->setRotation(11.f * i);
       };
     }},
    {"a picture inside an inverted stencil moves",
     [](Scene* s, testing::Harness&) {
       auto* stencil = LayerColor::create({255, 255, 255, 255}, 140, 90);
       auto* clip = ClippingNode::create(stencil);
       clip->setInverted(true);
       clip->setPosition(300, 250);
       // A plain copy at whole pixels under a mask goes through cairo.
       Sprite* inside = spriteAt(clip, pattern(100, 100, 3), {50, 50});
       s->addChild(clip, 2);
       return [inside](int i) { inside->setPosition(50.f + 9 * i, 50.f + 4 * i); };
     }},
    {"a clipping rectangle moves",
     [](Scene* s, testing::Harness&) {
       auto* rect = ClippingRectangleNode::create({0, 0, 220, 150});
       rect->setPosition(250, 200);
       Sprite* turned = spriteAt(rect, pattern(100, 100, 3), {60, 60});
       turned->setRotation(30);
       spriteAt(rect, pattern(80, 80, 5), {170, 110});
       s->addChild(rect, 2);
       return [rect](int i) { rect->setPosition(250.f + 5.25f * i, 200.f + 3 * i); };
     }},
    {"a render target is drawn into",
     [](Scene* s, testing::Harness&) {
       RenderTexture* canvas = RenderTexture::create(240, 200);
       canvas->setPosition(600, 330);
       s->addChild(canvas, 2);
       Sprite* brush = Sprite::createWithTexture(pattern(24, 24, 1));
       // The brush is never added to the scene, so no parent keeps it alive between frames. This
       // reference does.
       brush->retain();
       return [canvas, brush](int i) {
         canvas->begin();
         for (int k = 0; k < 5; ++k) {
           brush->setPosition(20.f + 9.3f * (i * 5 + k), 30.f + 6.1f * k);
           brush->setRotation(7.f * k);
           canvas->visit(brush);
         }
         canvas->end();
         // Frame 5 is the last in the table test, so the reference taken above is given back here.
         // If the number of frames changes there, this number must change with it, or the brush is
         // kept for good or used after its release.
         if (i == 5) brush->release();
       };
     }},
    {"a parent moves with its children",
     [](Scene* s, testing::Harness&) {
       Node* parent = Node::create();
       parent->setPosition(300, 300);
       spriteAt(parent, pattern(70, 50, 2), {0, 0});
       spriteAt(parent, pattern(40, 40, 3), {60, 30})->setRotation(40);
       auto* label = Label::createWithTTF("12:34", kFont, 24);
       label->setPosition(0, -50);
       parent->addChild(label);
       s->addChild(parent, 2);
       // The children's own positions never change; only their places on the screen do. The damage
       // has to be worked out after the parent's transform is applied, and from frame 3 that
       // includes a turn.
       return [parent](int i) {
         parent->setPosition(300.f + 10 * i, 300.f + 4.5f * i);
         if (i >= 3) parent->setRotation(5.f * i);
       };
     }},
    {"the z-order changes",
     [](Scene* s, testing::Harness&) {
       Sprite* a = spriteAt(s, pattern(120, 120, 2), {400, 400}, 1);
       Sprite* b = spriteAt(s, pattern(120, 120, 5), {460, 440}, 2);
       // One and then the other comes on top; at last a global z takes the top one under.
       return [s, a, b](int i) {
         // The two pictures overlap in a patch of 60 x 80, from (400, 380) to (460, 460). Neither
         // moves, so just the order of drawing can tell that this patch looks different.
         s->reorderChild(i % 2 == 1 ? a : b, 10 + i);
         if (i == 5) a->setGlobalZOrder(-1);
       };
     }},
    {"a blend that reads the destination over a moving sprite",
     [](Scene* s, testing::Harness&) {
       Sprite* moving = spriteAt(s, pattern(80, 80, 3), {300, 300}, 1);
       Sprite* multiply = spriteAt(s, pattern(160, 120, 6), {340, 320}, 2);
       // This sprite stands still but mixes its colour with what is below. The moving one stays
       // within its outline in all five frames, so each step needs the multiplied picture drawn
       // again over the new pixels.
       multiply->setBlendFunc({blend::DST_COLOR, blend::ONE_MINUS_SRC_ALPHA});
       return [moving](int i) { moving->setPosition(300.f + 11 * i, 300.f + 3 * i); };
     }},
    {"a half-transparent layer over a moving sprite",
     [](Scene* s, testing::Harness&) {
       Sprite* moving = spriteAt(s, pattern(80, 80, 3), {300, 300}, 1);
       auto* veil = LayerColor::create({20, 40, 200, 110}, 300, 200);
       veil->setPosition(250, 240);
       s->addChild(veil, 2);
       return [moving, veil](int i) {
         moving->setPosition(300.f + 11 * i, 300.f + 3 * i);
         // The veil itself changes here, so all of its 300 x 200 pixels are damaged at once: 7.6%
         // of the target, still within the 20% allowed.
         if (i == 5) veil->setOpacity(60);
       };
     }},
    {"a turned opaque layer moves",
     [](Scene* s, testing::Harness&) {
       auto* slab = LayerColor::create({230, 120, 20, 255}, 120, 70);
       slab->setPosition(400, 200);
       slab->setRotation(17);
       s->addChild(slab, 2);
       return [slab](int i) {
         slab->setPosition(400.f + 4.7f * i, 200.f + 8 * i);
         slab->setRotation(17.f + 9 * i);
       };
     }},
    {"a texture's pixels change",
     [](Scene* s, testing::Harness&) {
       Texture2D* t = pattern(90, 90, 1);
       Sprite* sp = spriteAt(s, t, {520, 260}, 1);
       sp->setRotation(15);
       return [t](int i) {
         const Texture2D* fresh = pattern(90, 90, 1 + i);
         // The new pixels go into the same texture object at the same size, and the sprite is not
         // touched. Comparing pointers and positions would find no change; the texture has to be
         // known by its contents or by a count of its changes.
         t->initWithData(fresh->getData().data(), 90, 90);
       };
     }},
    {"additive and erasing sprites move",
     [](Scene* s, testing::Harness&) {
       Sprite* glow = spriteAt(s, pattern(90, 90, 2), {300, 300}, 1);
       glow->setBlendFunc(BlendFunc::ADDITIVE);
       Sprite* eraser = spriteAt(s, pattern(60, 60, 4), {500, 300}, 2);
       // With a source factor of zero this adds no colour and only multiplies what is there by one
       // minus the source's alpha. It must work on freshly redrawn pixels, since applying it twice
       // to the same ones would darken them twice.
       eraser->setBlendFunc({blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
       eraser->setOpacity(180);
       return [glow, eraser](int i) {
         glow->setPosition(300.f + 5.5f * i, 300.f);
         eraser->setPosition(500.f - 8 * i, 300.f + 2.5f * i);
       };
     }},
    {"a drawable's own shapes change",
     [](Scene* s, testing::Harness&) {
       Doodle* d = Doodle::create();
       d->picture = pattern(32, 32, 3);
       d->setPosition(380, 280);
       s->addChild(d, 2);
       return [d](int i) {
         // The disc is centred 40 from the node's origin, so from frame 3, with a radius of 42, it
         // reaches past the origin. The damage must follow the shape drawn and not a box taken
         // from the node.
         d->radius = 30.f + 4 * i;
         d->corner = 6.5f * i;
       };
     }},
};

// Joins the fixture, which supplies the harness and the clean-up, with one row of kCases for each
// test.
class DamageTable : public RenderDamageTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTable, EveryFrameEqualsTheFullDrawingAndDamageStaysNearTheChange) {
  const DamageCase& c = GetParam();
  Scene* scene = Scene::create();
  backdrop(scene);
  // The row's nodes are in place before the scene runs and before the first frame, so the first
  // change is the only difference between the first two drawings.
  auto change = c.build(scene, harness());
  harness().runScene(scene);
  Frames frames(1024, 768);
  EXPECT_EQ(frames.draw(scene), 1.0) << "the first frame is drawn whole";
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    change(i);
    const double share = frames.draw(scene);
    // The pixel comparison alone cannot tell a missing change from a right one, since two equal
    // pictures pass it. This catches a row whose change is not seen at all.
    EXPECT_GT(share, 0.0) << "the change damaged nothing";
    // Redrawing everything would also give the right pixels, so this limit is what proves that the
    // work stayed small.
    EXPECT_LE(share, c.maxShare) << "the damage spread beyond the change";
  }
  EXPECT_EQ(frames.draw(scene), 0.0) << "a frame without change damages nothing";
  // A share of zero could also come from boxes without area, so the list itself has to be empty
  // too.
  EXPECT_TRUE(frames.damage().boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, DamageTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) {
    // Test names may hold only letters, digits and underscores, so "a label's text changes"
    // becomes a_label_s_text_changes. The cast matters because isalnum is undefined for negative
    // values, which a plain char can have.
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
});

TEST_F(RenderDamageTest, ParticlesInFlightMatchTheFullDrawing) {
  Scene* scene = Scene::create();
  backdrop(scene);
  ParticleSystem* sparks = ParticleSystem::create(particleFile());
  ASSERT_NE(sparks, nullptr);
  sparks->setPosition(500, 300);
  scene->addChild(sparks, 2);
  harness().runScene(scene);
  Frames frames(1024, 768);
  frames.draw(scene);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // Stepping moves the particles and must come before drawing; two drawings without a step
    // between them would find nothing new and fail the check for some damage.
    harness().step();
    const double share = frames.draw(scene);
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 0.5);
  }
}

TEST_F(RenderDamageTest, AStaticSceneDrawsNothingAfterItsFirstFrame) {
  Scene* scene = Scene::create();
  backdrop(scene);
  auto* stencil = Sprite::createWithTexture(pattern(120, 90, 7));
  auto* clip = ClippingNode::create(stencil);
  clip->setPosition(350, 300);
  spriteAt(clip, pattern(100, 100, 3), {10, 5})->setScale(1.4f);
  scene->addChild(clip, 2);
  RenderTexture* canvas = RenderTexture::create(100, 100);
  canvas->setPosition(700, 300);
  // The canvas is filled once, before the first frame, and then left alone. With the stencil it
  // stands for content that is built in steps of its own and must not count as changed just
  // because it is visited again.
  canvas->beginWithClear(1, 0.5f, 0, 1);
  canvas->end();
  scene->addChild(canvas, 2);
  harness().runScene(scene);
  Frames frames(1024, 768);
  EXPECT_EQ(frames.draw(scene), 1.0);
  // Read after the first frame, so that its clearing and drawing are not counted.
  const uint64_t version = frames.kept().getVersion();
  for (int i = 0; i < 3; ++i) {
    harness().step();
    EXPECT_EQ(frames.draw(scene), 0.0) << "frame " << i;
  }
  // Nothing was cleared or drawn into the kept frame.
  EXPECT_EQ(frames.kept().getVersion() - version, 3u) << "only the sessions were counted";
}

// A picture moving inside a stencil that stays as it was: the frames take the stencil's mask
// from the frame before instead of making it again; a stencil that changes gets a new one.
TEST_F(RenderDamageTest, AStencilThatStaysKeepsItsMaskFromFrameToFrame) {
  Scene* scene = Scene::create();
  backdrop(scene);
  auto* stencil = Sprite::createWithTexture(pattern(160, 120, 7));
  auto* clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.3f);
  clip->setPosition(400, 300);
  Sprite* inside = spriteAt(clip, pattern(60, 60, 3), {0, 0});
  scene->addChild(clip, 2);
  harness().runScene(scene);
  // Frames is not used here because its full reference drawing also passes through the renderer's
  // stencil code and could add masks of its own to the count.
  RenderSurface kept(1024, 768);
  FrameDamage damage;
  // The count is kept for the whole renderer and may already be above zero from earlier tests, so
  // only differences from this value mean anything.
  const uint64_t before = Renderer::stencilMaskCount();
  Renderer::redrawScene(scene, kept, kBlack, damage);
  EXPECT_EQ(Renderer::stencilMaskCount(), before + 1) << "the first frame makes the mask";
  for (int i = 1; i <= 4; ++i) {
    inside->setPosition(7.f * i, 3.f * i);
    Renderer::redrawScene(scene, kept, kBlack, damage);
    // Shows that something was drawn in each frame. Otherwise the mask count could stay the same
    // simply because the clipping node was skipped.
    EXPECT_FALSE(damage.boxes().empty());
  }
  EXPECT_EQ(Renderer::stencilMaskCount(), before + 1) << "the unchanged stencil was made again";
  stencil->setRotation(30);
  Renderer::redrawScene(scene, kept, kBlack, damage);
  EXPECT_EQ(Renderer::stencilMaskCount(), before + 2) << "the turned stencil kept its old mask";
}

// What the kept frame can no longer stand for: each row must draw the next frame whole (and
// still equal the full drawing).
TEST_F(RenderDamageTest, AFrameThatCannotBuildOnTheLastIsDrawnWhole) {
  struct Row {
    const char* what;
    // The scene is passed as a reference to the pointer, so a row can put another scene in its
    // place for the draw that follows.
    std::function<void(Frames&, Scene*&)> before;
  };
  const Row rows[] = {
      {"the target was drawn on by other means",
       [](Frames& f, Scene*&) {
         f.kept().clear({255, 0, 0, 255});
       }},
      {"the damage was forgotten", [](Frames& f, Scene*&) { f.damage().invalidate(); }},
      {"another scene is drawn",
       [](Frames&, Scene*& scene) {
         scene = Scene::create();
         // The new scene holds the same backdrop as the old one, so the pixels could agree even
         // after a partial drawing. Here the share of 1.0 is the telling check.
         backdrop(scene);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scene* scene = Scene::create();
    backdrop(scene);
    Frames frames(640, 480);
    frames.draw(scene);
    // The second draw has no change behind it, so by now a kept frame exists that the next one
    // could build on. A whole drawing after this point can only come from what the row does.
    frames.draw(scene);
    row.before(frames, scene);
    EXPECT_EQ(frames.draw(scene), 1.0);
    EXPECT_TRUE(frames.damage().lastWasWhole());
  }
  // A new background, where a scene leaves the target bare.
  {
    SCOPED_TRACE("the background changes");
    Scene* bare = Scene::create();
    // No layer covers the target here, so the background shows around the sprite. If the new
    // colour went unnoticed, those pixels would stay black and differ from the reference.
    spriteAt(bare, pattern(80, 60, 4), {300, 300});
    Frames frames(640, 480);
    frames.draw(bare);
    frames.setBackground({30, 60, 90, 255});
    EXPECT_EQ(frames.draw(bare), 1.0);
    EXPECT_TRUE(frames.damage().lastWasWhole());
  }
  // The same damage kept for a target of another size.
  Scene* scene = Scene::create();
  backdrop(scene);
  FrameDamage damage;
  // One damage record is used with two targets, which Frames cannot do because it ties each record
  // to its own surface. The comparison with a full drawing is therefore made by hand below.
  RenderSurface small(320, 240), large(640, 480);
  Renderer::redrawScene(scene, small, kBlack, damage);
  Renderer::redrawScene(scene, large, kBlack, damage);
  EXPECT_TRUE(damage.lastWasWhole());
  RenderSurface full(640, 480);
  full.clear(kBlack);
  Renderer::renderScene(scene, full);
  EXPECT_TRUE(full.copyPixels() == large.copyPixels());
}

TEST_F(RenderDamageTest, AFadeCoveringTheScreenDamagesEverything) {
  Scene* first = Scene::create();
  backdrop(first);
  harness().runScene(first);
  Scene* second = Scene::create();
  second->addChild(LayerColor::create({200, 180, 40, 255}));
  spriteAt(second, pattern(100, 100, 2), {512, 384});
  Frames frames(512, 384);
  frames.draw(harness().runningScene());
  // At sixty steps a second a fade of 0.3 seconds takes 18 steps, the least number of whole frames
  // asked for below. The loop runs 24, so the fade ends inside it and some still frames follow.
  harness().director()->replaceScene(TransitionFade::create(0.3f, second));
  int whole = 0, drawn = 0;
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    harness().step();
    // The running scene is asked for again after every step, because it is the transition at first
    // and the incoming scene once the fade has ended.
    const double share = frames.draw(harness().runningScene());
    drawn += share > 0 ? 1 : 0;
    whole += share == 1.0 ? 1 : 0;
  }
  // Every frame of the fade changes the colour over the whole screen; the switch to the
  // incoming scene at its end is whole too; after that the scene stands still.
  EXPECT_EQ(whole, drawn);
  EXPECT_GE(whole, 18);
  EXPECT_EQ(harness().runningScene(), second);
  EXPECT_EQ(frames.draw(second), 0.0);
}

// Many frames of random changes of every kind, at the design size and scaled down.
TEST_F(RenderDamageTest, RandomChangesOverManyFramesMatchTheFullDrawing) {
  for (const int width : {1024, 600}) {
    SCOPED_TRACE("target width " + std::to_string(width));
    // The seed is fixed for each width, so a failure comes back on the next run of the same build.
    // Another compiler or standard library may give other values, since the real distribution and
    // the order in which arguments are evaluated are left to them.
    std::mt19937 rng(20160315u + static_cast<unsigned>(width));
    // Gives 0 to n - 1, and n must not be 0. This is why the node list is checked for being empty
    // before a node is picked from it.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto real = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    Scene* scene = Scene::create();
    backdrop(scene);
    std::vector<Texture2D*> textures;
    // Four soft pictures and two opaque ones, six in all; the pick among textures in addNode
    // relies on that count.
    for (int k = 0; k < 4; ++k) textures.push_back(pattern(40 + 20 * k, 70 - 10 * k, k));
    for (int k = 0; k < 2; ++k) textures.push_back(solidPattern(90 - 30 * k, 60 + 20 * k, k));
    const BlendFunc blends[] = {BlendFunc::ALPHA_PREMULTIPLIED,
                                BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                BlendFunc::ADDITIVE,
                                {blend::ZERO, blend::ONE_MINUS_SRC_ALPHA},
                                {blend::DST_COLOR, blend::ONE_MINUS_SRC_ALPHA}};
    // Containers that changes put nodes into: the scene, a parent, a clipping node and a
    // clipping rectangle.
    Node* group = Node::create();
    group->setPosition(200, 150);
    scene->addChild(group, 1);
    auto* stencil = Sprite::createWithTexture(pattern(160, 120, 7));
    auto* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.3f);
    clip->setPosition(600, 400);
    scene->addChild(clip, 2);
    auto* rect = ClippingRectangleNode::create({0, 0, 260, 180});
    rect->setPosition(100, 420);
    scene->addChild(rect, 3);
    RenderTexture* canvas = RenderTexture::create(180, 140);
    canvas->setPosition(820, 560);
    scene->addChild(canvas, 1);
    Sprite* brush = Sprite::createWithTexture(textures[0]);
    // Like the canvas brush in the table, this sprite has no parent, so it needs a reference of
    // its own until the end of the loop body.
    brush->retain();
    // The containers themselves never go into `nodes`, so no random change can remove one, and
    // these pointers hold for the whole run.
    Node* containers[] = {scene, group, clip, rect};
    std::vector<Node*> nodes;
    auto addNode = [&] {
      Node* parent = containers[pick(4)];
      Node* n = nullptr;
      // Six in ten are sprites, two in ten coloured layers and two in ten labels.
      const int kind = pick(10);
      if (kind < 6) {
        auto* s = Sprite::createWithTexture(textures[static_cast<size_t>(pick(6))]);
        s->setBlendFunc(blends[pick(5)]);
        n = s;
      } else if (kind < 8) {
        auto* l =
            LayerColor::create({static_cast<uint8_t>(pick(256)), static_cast<uint8_t>(pick(256)),
                                90, static_cast<uint8_t>(pick(2) ? 255 : 120)},
                               real(20, 120), real(20, 90));
        n = l;
      } else {
        auto* l = Label::createWithTTF("n" + std::to_string(pick(100)), kFont, 20 + pick(20));
        if (pick(2)) l->enableOutline({0, 0, 0, 255}, 2);
        n = l;
      }
      // Positions are relative to the parent and may lie partly or fully outside the target or the
      // clipped area, so some nodes are cut off or not seen at all.
      n->setPosition(real(-50, 700), real(-50, 500));
      // The z runs from -3 to 3, above the backdrop's lower nodes and below its frame.
      parent->addChild(n, pick(7) - 3);
      nodes.push_back(n);
    };
    for (int k = 0; k < 30; ++k) addNode();
    // 1024 gives a height of 768 and 600 gives 450. At the smaller size whole positions in the
    // scene land between pixels, so the same kinds of change take the sampled paths more often.
    Frames frames(width, width * 3 / 4);
    frames.draw(scene);
    int partial = 0;
    // Stops at the first failure, because later frames would build on a kept picture that is
    // already wrong and report the same fault again. The count of partial frames below may then
    // fall short as well, so the first message is the one to read.
    for (int frame = 0; frame < 120 && !HasFailure(); ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      for (int changes = 1 + pick(3); changes > 0; --changes) {
        // Null when all nodes have been removed. The cases that use n allow for this, and adding a
        // node still works, so the list can fill up again.
        Node* n = nodes.empty() ? nullptr
                                : nodes[static_cast<size_t>(pick(static_cast<int>(nodes.size())))];
        switch (pick(14)) {
          case 0:
            if (n) n->setPosition(n->getPosition() + Vec2(real(-20, 20), real(-20, 20)));
            break;
          case 1:
            // Rounds to a whole position and then shifts by -4 to 4: from 103.6 it goes to 104,
            // and a pick of 7 makes it 107. This gives plain copies a chance that free movement
            // would almost never give them.
            if (n)
              n->setPosition(std::round(n->getPositionX()) + pick(9) - 4,
                             std::round(n->getPositionY()));
            break;
          case 2:
            // Quarter turns keep a picture upright, so it can still hide what is under it.
            if (n) n->setRotation(pick(2) ? real(-180, 180) : 90.f * static_cast<float>(pick(4)));
            break;
          case 3:
            if (n) n->setScale(real(0.4f, 2.f));
            break;
          case 4:
            if (n) n->setOpacity(static_cast<uint8_t>(pick(256)));
            break;
          case 5:
            if (n) n->setColor({static_cast<uint8_t>(pick(256)), 200, 100});
            break;
          case 6:
            if (n) n->setVisible(!n->isVisible());
            break;
          case 7:
            // The parent is never null here, because a removed node leaves the list in the same
            // step. The new z may equal the old one, which still can move the node among its
            // equals.
            if (n) n->getParent()->reorderChild(n, pick(7) - 3);
            break;
          case 8:
            addNode();
            break;
          case 9:
            if (n) {
              n->removeFromParent();
              // Removal may destroy the node, so its pointer must not stay in the list. The search
              // compares addresses and does not look into the node. As listed nodes never have
              // each other as children, removing one cannot take another with it.
              nodes.erase(std::find(nodes.begin(), nodes.end(), n));
            }
            break;
          case 10:
            // The cast gives null both for a null node and for one of another type, so no separate
            // check is needed; nodes other than labels are left as they are.
            if (auto* l = dynamic_cast<Label*>(n)) l->setString("t" + std::to_string(pick(1000)));
            break;
          case 11:
            canvas->begin();
            brush->setPosition(real(0, 180), real(0, 140));
            brush->setRotation(real(0, 90));
            canvas->visit(brush);
            canvas->end();
            break;
          case 12: {
            // The group is chosen half of the time, the clipping node and the rectangle a quarter
            // each. The cast gives both sides of the inner choice one common type.
            Node* moved = pick(2) ? group : pick(2) ? static_cast<Node*>(clip) : rect;
            moved->setPosition(moved->getPosition() + Vec2(real(-8, 8), real(-8, 8)));
            // One time in three the stencil turns as well, so masks that can be kept and masks
            // that must be made again both occur during the run.
            if (pick(3) == 0) stencil->setRotation(real(0, 90));
            break;
          }
          case 13:
            if (auto* s = dynamic_cast<Sprite*>(n)) s->setBlendFunc(blends[pick(5)]);
            break;
        }
      }
      // No lower limit is set on the share here: a change may fall on a hidden node or outside the
      // target and rightly damage nothing. The pixel comparison inside draw() is the real check.
      const double share = frames.draw(scene);
      partial += share > 0 && share < 1 ? 1 : 0;
    }
    // Reached after a failure too, since the loop ends by its condition and not by leaving the
    // function, so the reference is always given back.
    brush->release();
    // Most frames built on the last one rather than starting over.
    EXPECT_GE(partial, 60);
  }
}

}  // namespace
}  // namespace engine
