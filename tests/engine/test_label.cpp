// Labels keep every value the app gives them (font, size, box, alignment, colours, outline,
// text) and size themselves from the text until a renderer measures them.

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/testing/Harness.h"

namespace engine::test {
namespace {

using engine::testing::EngineTest;

TEST_F(EngineTest, LabelsKeepTheirFontBoxAlignmentAndColours) {
  Label* sys = Label::createWithSystemFont("Hello", "Arial", 30, Size(200, 0),
                                           TextHAlignment::CENTER, TextVAlignment::BOTTOM);
  EXPECT_FALSE(sys->isTTF());
  EXPECT_EQ(sys->getString(), "Hello");
  EXPECT_EQ(sys->getSystemFontName(), "Arial");
  EXPECT_EQ(sys->getFontSize(), 30.f);
  EXPECT_EQ(sys->getDimensions(), Size(200, 0));
  EXPECT_EQ(sys->getHorizontalAlignment(), TextHAlignment::CENTER);
  EXPECT_EQ(sys->getVerticalAlignment(), TextVAlignment::BOTTOM);
  EXPECT_EQ(sys->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

  Label* ttf = Label::createWithTTF("x", "fonts/NotoSans-Regular.ttf", 24);
  EXPECT_TRUE(ttf->isTTF());
  EXPECT_EQ(ttf->getFontName(), "fonts/NotoSans-Regular.ttf");
  EXPECT_EQ(ttf->getTTFConfig().fontSize, 24.f);
  ttf->setTextColor(Color4B(1, 2, 3, 4));
  ttf->setColor(Color3B(9, 9, 9));
  ttf->enableOutline(Color4B(0, 0, 0, 255), 3);
  EXPECT_EQ(ttf->getTextColor(), Color4B(1, 2, 3, 4));
  EXPECT_EQ(ttf->getColor(), Color3B(9, 9, 9));
  EXPECT_TRUE(ttf->isOutlineEnabled());
  EXPECT_EQ(ttf->getOutlineSize(), 3);
  ttf->disableOutline();
  EXPECT_FALSE(ttf->isOutlineEnabled());
}

TEST_F(EngineTest, LabelSizeFollowsTextAndBoxAndTheInstalledMeasure) {
  struct Row {
    std::string text;
    float fontSize;
    Size box;
    Size expected;
  };
  // The estimate: half an em per character (UTF-8 aware), 1.2 em per line; a box overrides.
  const Row rows[] = {
      {"abcd", 20, Size::ZERO, Size(40, 24)},
      {"ab\nabcdef", 10, Size::ZERO, Size(30, 24)},
      {"\xEC\x95\x88\xEB\x85\x95", 20, Size::ZERO, Size(20, 24)},  // two Hangul syllables
      {"abcd", 20, Size(300, 0), Size(300, 24)},
      {"abcd", 20, Size(300, 100), Size(300, 100)},
      {"", 20, Size::ZERO, Size(0, 24)},
  };
  // A renderer may have installed its own measure; this test puts it back at the end.
  const Label::Measure installed = Label::getMeasureFunction();
  Label::setMeasureFunction(nullptr);
  for (const Row& r : rows) {
    Label* l = Label::createWithSystemFont(r.text, "Arial", r.fontSize, r.box);
    EXPECT_EQ(l->getContentSize(), r.expected) << r.text;
  }
  Label::setMeasureFunction([](const Label& l) { return Size(7.f * l.getStringLength(), 9.f); });
  Label* measured = Label::createWithSystemFont("abc", "Arial", 20);
  EXPECT_EQ(measured->getContentSize(), Size(21, 9));
  measured->setString("abcdef");
  EXPECT_EQ(measured->getContentSize(), Size(42, 9));
  Label::setMeasureFunction(installed);
}

}  // namespace
}  // namespace engine::test
