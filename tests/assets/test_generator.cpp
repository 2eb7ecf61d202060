// The generator's outputs from a small manifest, and the resource folder the build made from the
// real one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/AssetGenerator.h"
#include "engine/addons/LwfNode.h"
#include "engine/addons/SkeletonAnimation.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/widgets/ParticleSystem.h"

namespace fs = std::filesystem;

namespace vumbo::assets {
namespace {

// Runs small manifests through the parser and the generator into the harness's writable folder,
// then reads the results back: pictures and sheets through the engine's own loaders, sounds, the
// font and the copied file as raw bytes. The fixture's run() parses and generates in one call, so
// a failure at either stage comes back as false with its reason in the same string. The last test
// generates nothing; it loads the real manifest and checks the folder the build filled, finding
// files through the search path and loading them with the add-ons that read them.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GeneratorTest : public engine::testing::EngineTest {
 protected:
  // The template folder and its data.txt must be there before a run, because a copy row names its
  // source relative to that folder. The output folder is only named here; creating it and
  // subfolders such as img/sheet is left to the generator.
  void SetUp() override {
    out_ = harness().writablePath() + "res";
    tpl_ = harness().writablePath() + "tpl";
    fs::create_directories(tpl_);
    std::ofstream(tpl_ + "/data.txt") << "our own format\n";
  }
  // A new generator is made on each call, so the count covers this run alone. `written` is set
  // even when generating fails, but keeps its old value when the text doesn't parse.
  bool run(const std::string& text, std::string& error, int* written = nullptr) {
    Manifest m;
    if (!m.parse(text, error)) return false;
    AssetGenerator g(out_, tpl_);
    bool ok = g.generate(m, error);
    if (written) *written = g.filesWritten();
    return ok;
  }
  std::string out_, tpl_;
};

TEST_F(GeneratorTest, SheetFrameNamesMayHoldSpaces) {
  std::string error;
  // Spaces separate the fields of a row, so a space inside a frame name has to be written as %20.
  ASSERT_TRUE(run("sheet img/sheet/sp.plist swan%20face_5.png:12x8 plain.png:4x4\n", error))
      << error;
  auto* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(out_ + "/img/sheet/sp.plist");
  engine::SpriteFrame* spaced = frames->getSpriteFrameByName("swan face_5.png");
  ASSERT_NE(spaced, nullptr);
  EXPECT_EQ(spaced->getRect().size, engine::Size(12, 8));
  // The decoded name replaces the encoded one; the frame must not be reachable under both.
  EXPECT_EQ(frames->getSpriteFrameByName("swan%20face_5.png"), nullptr);
  EXPECT_NE(frames->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(GeneratorTest, WritesEveryKindAndLeavesUnchangedFilesAlone) {
  const std::string manifest =
      "image img/box.png 120 40\n"
      "image img/tip.png 32 32 disc\n"
      "sheet img/sheet/s.plist a.png:20x30 b.png:40x10\n"
      "sound snd/a.wav 100\n"
      "sound snd/b.mp3 100\n"
      "font fonts/Sans.ttf /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf\n"
      "copy data/d.txt data.txt\n";
  std::string error;
  int written = 0;
  ASSERT_TRUE(run(manifest, error, &written)) << error;
  // Seven rows: six give one file each and the sheet gives its plist and its picture, so 6 + 2 =
  // 8.
  EXPECT_EQ(written, 8);  // the sheet is two files

  engine::Image box;
  ASSERT_TRUE(box.initWithImageFile(out_ + "/img/box.png"));
  EXPECT_EQ(box.getWidth(), 120);
  EXPECT_EQ(box.getHeight(), 40);
  EXPECT_EQ(box.getPixel(60, 2).a, 255);  // a labelled placeholder is opaque

  engine::Image tip;
  ASSERT_TRUE(tip.initWithImageFile(out_ + "/img/tip.png"));
  // The centre of the 32x32 picture is about 22 pixels from its corner, beyond a disc of radius
  // 16, so the corner stays clear while (16, 16) is solid white.
  EXPECT_EQ(tip.getPixel(0, 0).a, 0);
  EXPECT_EQ(tip.getPixel(16, 16), engine::Color4B(255, 255, 255, 255));

  auto* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(out_ + "/img/sheet/s.plist");
  engine::SpriteFrame* a = frames->getSpriteFrameByName("a.png");
  engine::SpriteFrame* b = frames->getSpriteFrameByName("b.png");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->getRect().size, engine::Size(20, 30));
  EXPECT_EQ(b->getOriginalSize(), engine::Size(40, 10));
  EXPECT_FALSE(a->getRect().intersectsRect(b->getRect()) &&
               a->getRect().origin == b->getRect().origin);

  std::string wav = slurp(out_ + "/snd/a.wav");
  // The samples are taken to start at byte 44, after the header. Requiring more than 44 bytes
  // makes sure there is sound data, as the search for a non-zero byte below would also find
  // nothing in a bare header.
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);  // silence
  std::string mp3 = slurp(out_ + "/snd/b.mp3");
  ASSERT_GE(mp3.size(), 417u);
  EXPECT_EQ(static_cast<unsigned char>(mp3[0]), 0xFF);
  // An MPEG audio frame opens with eleven set bits: the whole first byte and the top three bits of
  // the second, which the mask 0xE0 picks out. The lower five bits describe the format and are
  // left open.
  EXPECT_EQ(static_cast<unsigned char>(mp3[1]) & 0xE0, 0xE0);
  // The font must arrive byte for byte. This needs the Liberation font installed at that path on
  // the machine running the test.
  EXPECT_EQ(slurp(out_ + "/fonts/Sans.ttf"),
            slurp("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
  EXPECT_EQ(slurp(out_ + "/data/d.txt"), "our own format\n");

  // A second run finds everything in place.
  ASSERT_TRUE(run(manifest, error, &written)) << error;
  // The second generator knows nothing of the first, so a count of zero has to come from looking
  // at the files already on disk.
  EXPECT_EQ(written, 0);
}

TEST_F(GeneratorTest, HolesAreTransparentWindows) {
  std::string error;
  ASSERT_TRUE(run("image img/wall.png 100 80 hole 10 20 30 40 hole 70 0 30 10\n", error)) << error;
  engine::Image wall;
  ASSERT_TRUE(wall.initWithImageFile(out_ + "/img/wall.png"));
  struct Row {
    int x, y;  // from the top-left corner
    int alpha;
  };
  // A hole is x, y, width, height, with the far edges excluded. The first covers x 10 to 39 and y
  // 20 to 59, so (39, 59) is clear but (40, 30) and (25, 60) are opaque. The second covers x 70 to
  // 99 and y 0 to 9, touching the picture's top and right borders, so (99, 0) is clear and (99,
  // 10) opaque.
  for (const Row& row : {Row{10, 20, 0}, Row{39, 59, 0}, Row{9, 20, 255}, Row{40, 30, 255},
                         Row{25, 60, 255}, Row{99, 0, 0}, Row{99, 10, 255}, Row{5, 5, 255}}) {
    EXPECT_EQ(wall.getPixel(row.x, row.y).a, row.alpha) << row.x << "," << row.y;
  }
}

TEST_F(GeneratorTest, FailuresNameTheRow) {
  const std::pair<const char*, const char*> rows[] = {
      {"font fonts/x.ttf /no/such/font.ttf", "cannot read /no/such/font.ttf"},
      {"copy data/x no_such_template", "cannot read"},
      {"sound snd/x.ogg", "no silent form"},
      {"sheet img/s.plist a.png:0x4", "bad size"},
      {"sheet img/s.plist a.png", "not name:WxH"},
      {"image img/w.png 10 10 hole 1 2 3", "bad hole"},
      {"image img/w.png 10 10 hole 1 2 0 4", "bad hole"},
      {"image img/w.png 10 10 hole 1 -2 3 4", "bad hole"},
  };
  for (const auto& [text, why] : rows) {
    std::string error;
    EXPECT_FALSE(run(text, error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

// The folder the build made holds every row of the real manifest, pictures at their sizes, and
// the harness searches it by default.
TEST_F(GeneratorTest, BuiltFolderHoldsTheWholeManifest) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(m.load(VUMBO_MANIFEST, error)) << error;
  // With no rows the loop below would pass without checking anything.
  ASSERT_FALSE(m.rows().empty());
  const std::string dir = AssetGenerator::builtResourceDir();
  EXPECT_EQ(fs::path(dir), fs::path(engine::testing::Harness::defaultResourceDir()));
  for (const ManifestRow& row : m.rows()) {
    EXPECT_TRUE(fs::exists(fs::path(dir) / row.path)) << row.path;
    if (row.kind == "image") {
      engine::Sprite* s = engine::Sprite::create(row.path);  // found through the search path
      ASSERT_NE(s, nullptr) << row.path;
      EXPECT_EQ(s->getContentSize(),
                engine::Size(static_cast<float>(row.width), static_cast<float>(row.height)))
          << row.path;
    }
  }
  EXPECT_TRUE(engine::PhysicsShapeCache::getInstance()->addShapesWithFile(
      "img/page/page_18/page_18_obi.plist"));
  for (const char* name : {"Layer 15", "Layer 16", "Layer 17", "page18_got1_1", "page18_got4_1",
                           "page18_obj1", "page18_obj5"}) {
    EXPECT_TRUE(engine::PhysicsShapeCache::getInstance()->hasBody(name)) << name;
  }
  // The shape cache is one shared instance, so it is emptied here to keep these bodies from
  // reaching a later test in the same process.
  engine::PhysicsShapeCache::getInstance()->removeAllShapes();

  // The data files of our own formats load in the add-ons that read them.
  const std::pair<const char*, float> particles[] = {
      {"particle/snow.plist", 3.f},    {"particle/effect_fog.plist", 1.f},
      {"particle/heart.plist", 1.f},   {"particle/firework.plist", 0.3f},
      {"particle/camera.plist", 0.2f}, {"img/page/page_7/page_7_particle.plist", 0.8f}};
  for (const auto& [file, duration] : particles) {
    engine::ParticleSystem* p = engine::ParticleSystem::create(file);
    ASSERT_NE(p, nullptr) << file;
    EXPECT_FLOAT_EQ(p->getDuration(), duration) << file;
  }
  engine::LwfNode* logo =
      engine::LwfNode::create("lwf/quindlemar_logo_line/quindlemar_logo_line.lwf");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->getTotalFrames(), 75);  // 2.5 s at 30 frames a second
  engine::SkeletonAnimation* planet = engine::SkeletonAnimation::createWithJsonFile(
      "img/myplanet/planet merge.json", "img/myplanet/planet merge.atlas", 1.f);
  ASSERT_NE(planet, nullptr);
  EXPECT_TRUE(planet->hasAnimation("animation"));
}

}  // namespace
}  // namespace vumbo::assets
