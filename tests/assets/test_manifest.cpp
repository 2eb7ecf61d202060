// The manifest's row syntax and its ranges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Manifest.h"

namespace vumbo::assets {
namespace {

// Checks how range patterns and whole manifest texts turn into concrete rows. The expansion table
// sends patterns straight to Manifest::expand, the parse case reads one text into a Manifest and
// looks at the rows it holds, and the failure table gives each bad row a Manifest of its own. The
// cases share no state, so they can run in any order.
struct ExpandRow {
  std::string pattern;
  std::vector<std::string> expected;
};

TEST(ManifestTest, RangesExpandInOrder) {
  // With two ranges the right one runs fastest. The leading zero in {01..03} is kept as padding,
  // while {9..10} simply grows from one digit to two.
  const ExpandRow rows[] = {
      {"img/a.png", {"img/a.png"}},
      {"b_{1..3}.png", {"b_1.png", "b_2.png", "b_3.png"}},
      {"A{1..2}_{0..1}.png", {"A1_0.png", "A1_1.png", "A2_0.png", "A2_1.png"}},
      {"v/{01..03}.png", {"v/01.png", "v/02.png", "v/03.png"}},
      {"{9..10}", {"9", "10"}},
      {"c_{3..1}.png", {"c_{3..1}.png"}},  // an empty range is left as text
      {"d_{x..2}.png", {"d_{x..2}.png"}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Manifest::expand(row.pattern), row.expected) << row.pattern;
}

TEST(ManifestTest, RowsCarryKindPathSizeAndArguments) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(
      m.parse("# comment\n\n"
              "image img/x_{1..2}.png 30 20 disc  # trailing comment\n"
              "sheet img/sheet/s.plist f{1..2}.png:10x12\n"
              "sound snd/a.wav 150\n"
              "font fonts/F.ttf /usr/share/fonts/F.ttf\n"
              "copy img/planet%20merge.json t.json\n",
              error))
      << error;
  // Five entries give six rows: the image range counts twice. The sheet's range sits in its
  // arguments, so it expands within a single row.
  ASSERT_EQ(m.rows().size(), 6u);
  EXPECT_EQ(m.rows()[0].path, "img/x_1.png");
  EXPECT_EQ(m.rows()[1].path, "img/x_2.png");
  EXPECT_EQ(m.rows()[1].width, 30);
  EXPECT_EQ(m.rows()[1].height, 20);
  EXPECT_EQ(m.rows()[1].args, std::vector<std::string>{"disc"});
  EXPECT_EQ(m.rows()[1].line, 3);
  EXPECT_EQ(m.rows()[2].args, (std::vector<std::string>{"f1.png:10x12", "f2.png:10x12"}));
  EXPECT_EQ(m.rows()[3].kind, "sound");
  EXPECT_EQ(m.rows()[4].args, std::vector<std::string>{"/usr/share/fonts/F.ttf"});
  EXPECT_EQ(m.rows()[5].path, "img/planet merge.json");  // %20 stands for a space
}

TEST(ManifestTest, MalformedRowsNameTheirLine) {
  const std::pair<const char*, const char*> rows[] = {
      {"picture a.png 1 1", "unknown kind"},
      {"image a.png 10", "width and a height"},
      {"image a.png 0 10", "bad size"},
      {"image a.png ten 10", "bad size"},
      {"image ../a.png 4 4", "inside the folder"},
      {"image /etc/a.png 4 4", "inside the folder"},
      {"image img//a.png 4 4", "inside the folder"},
      {"copy img/a.plist", "needs a source"},
      {"sheet img/s.plist", "needs frames"},
  };
  for (const auto& [text, why] : rows) {
    Manifest m;
    std::string error;
    EXPECT_FALSE(m.parse(std::string("\n") + text, error)) << text;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vumbo::assets
