// The generator's placeholder looks: what each option leaves opaque and what transparent, so a
// picture that lies over others or shares their centre lets them show.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/AssetGenerator.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace vumbo::assets {
namespace {

// Generates placeholder pictures from short manifest rows and samples single pixels to tell which
// parts each look leaves opaque, clear or coloured. make() takes one image row through parsing,
// generating and loading the saved file; the sheet test drives the generator itself, because it
// needs the frames and texture from SpriteFrameCache. Several cases reuse the name a.png, so they
// also rely on the generator replacing a file whose contents should differ.
class GeneratorLooksTest : public engine::testing::EngineTest {
 protected:
  // Generates one image row and reads its picture back.
  bool make(const std::string& row, engine::Image& out, std::string& error) {
    Manifest m;
    if (!m.parse(row + "\n", error)) return false;
    AssetGenerator g(harness().writablePath() + "res", harness().writablePath());
    return g.generate(m, error) &&
           out.initWithImageFile(harness().writablePath() + "res/" + m.rows().front().path);
  }
};

TEST_F(GeneratorLooksTest, EachLookIsOpaqueOnlyWhereItsShapeIs) {
  struct Point {
    int x, y, alpha;  // from the top-left corner; -1: any alpha above 0
  };
  struct Case {
    const char* row;
    std::vector<Point> points;
  };
  // The points lie on both sides of each shape's edge. The inset 20 10 60 40 covers x 20 to 79 and
  // y 10 to 49, so (30, 20) is opaque and (150, 80) clear. In the 100x100 ellipse, (2, 2) is 48 of
  // 50 from the centre both ways and falls outside, while (50, 20) is 30 of 50 in one direction
  // only and falls inside.
  const Case cases[] = {
      {"image a.png 100 80 frame", {{50, 30, 0}, {1, 40, -1}, {50, 75, 255}}},
      {"image a.png 140 100 check", {{40, 50, 0}, {2, 50, 255}, {70, 2, 255}}},
      {"image a.png 100 100 ellipse", {{2, 2, 0}, {97, 97, 0}, {50, 20, 255}}},
      {"image a.png 120 80 disc", {{1, 1, 0}, {60, 40, 255}}},
      {"image a.png 200 100 inset 20 10 60 40", {{10, 5, 0}, {150, 80, 0}, {30, 20, 255}}},
      // 7.png of a 5 x 5 grid: cell 6, the second row's second cell.
      {"image a7.png 500 500 cell 5", {{150, 150, 255}, {50, 50, 0}, {250, 250, 0}}},
      {"image a.png 100 100 hole 10 10 20 20", {{15, 15, 0}, {50, 50, 255}}},
  };
  for (const Case& c : cases) {
    engine::Image picture;
    std::string error;
    ASSERT_TRUE(make(c.row, picture, error)) << c.row << ": " << error;
    for (const Point& p : c.points) {
      const int alpha = picture.getPixel(p.x, p.y).a;
      if (p.alpha < 0) {
        EXPECT_GT(alpha, 0) << c.row << " at " << p.x << "," << p.y;
      } else {
        EXPECT_EQ(alpha, p.alpha) << c.row << " at " << p.x << "," << p.y;
      }
    }
  }
}

TEST_F(GeneratorLooksTest, ASwatchIsItsColourAndAnAreaIsALighterWindowWithAnEdge) {
  engine::Image swatch, page;
  std::string error;
  ASSERT_TRUE(make("image c.png 70 70 fill 173 105 220", swatch, error)) << error;
  EXPECT_EQ(swatch.getPixel(35, 35), engine::Color4B(173, 105, 220, 255));
  // A second point near the bottom left corner shows that the colour fills the swatch and not just
  // its middle.
  EXPECT_EQ(swatch.getPixel(8, 60), engine::Color4B(173, 105, 220, 255));
  ASSERT_TRUE(make("image p.png 300 100 area 100 0 100 100", page, error)) << error;
  // The area spans x 100 to 199, so x 50 is outside it, 150 is in its middle and 101 lies on its
  // left edge.
  const engine::Color4B outside = page.getPixel(50, 50), inside = page.getPixel(150, 50),
                        edge = page.getPixel(101, 50);
  // Brightness is compared as the sum of three channels, so a margin of 60 means about 20 a
  // channel.
  EXPECT_GT(inside.r + inside.g + inside.b, outside.r + outside.g + outside.b + 60);
  EXPECT_LT(edge.r + edge.g + edge.b, 200);
}

TEST_F(GeneratorLooksTest, ASheetFrameCanCarryItsPictureInAPartOfItself) {
  std::string error;
  Manifest m;
  ASSERT_TRUE(m.parse("sheet s.plist eye.png:100x80@10,5,80,20 face.png:50x50\n", error));
  AssetGenerator g(harness().writablePath() + "res", harness().writablePath());
  ASSERT_TRUE(g.generate(m, error)) << error;
  auto* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(harness().writablePath() + "res/s.plist");
  engine::SpriteFrame* eye = frames->getSpriteFrameByName("eye.png");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->getRect().size, engine::Size(100, 80));
  const engine::Rect r = eye->getRect();
  engine::Texture2D* sheet = eye->getTexture();
  // Points count from the frame's own corner; adding its origin finds them wherever the frame was
  // packed in the sheet.
  auto alpha = [&](int x, int y) {
    return sheet->getPixel(static_cast<int>(r.origin.x) + x, static_cast<int>(r.origin.y) + y).a;
  };
  // The picture part 10,5,80,20 covers x 10 to 89 and y 5 to 24 of the frame: (50, 15) is in it,
  // (50, 60) below it and (2, 2) before it.
  EXPECT_EQ(alpha(50, 15), 255);
  EXPECT_EQ(alpha(50, 60), 0);
  EXPECT_EQ(alpha(2, 2), 0);

  for (const char* bad : {"sheet s.plist e.png:10x10@1,2,3", "sheet s.plist e.png:10x10@5,5,9,9",
                          "image a.png 10 10 fill 1 2 300", "image a.png 10 10 glow",
                          "image a.png 10 10 cell 0", "image a.png 10 10 inset 0 0 11 4"}) {
    Manifest bm;
    std::string why;
    // These rows parse; their options are refused only when generated, for instance 5 + 9 passing
    // the frame's width of 10, or a colour of 300 passing 255.
    ASSERT_TRUE(bm.parse(std::string(bad) + "\n", why)) << bad;
    EXPECT_FALSE(g.generate(bm, why)) << bad;
    EXPECT_NE(why.find("line 1"), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace vumbo::assets
