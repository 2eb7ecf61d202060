// The brush picker over a free-drawing page: it shows and writes the page's size and colour,
// stays open for picks, swallows strokes and closes on a touch that ends outside its panel.

#include <gtest/gtest.h>

#include "core/SharedTables.h"
#include "engine/scene/Sprite.h"
#include "frame/popup_tool.h"
#include "test_draw_support.h"

namespace {

using engine::Vec2;

const Vec2 kBrushButton(62.f, 504.f);
// The 760 x 520 panel is centred on (512, 434), so its lower-left corner is at (132, 174).
Vec2 onPanel(float x, float y) {
  return Vec2(132.f + x, 174.f + y);
}
const Vec2 kSize[3] = {onPanel(200.f, 370.f), onPanel(390.f, 370.f), onPanel(600.f, 370.f)};
// Colour button of tag t: row t / 8, place t % 8.
Vec2 colourButton(int tag) {
  return onPanel(100.f + 85.f * (tag % 8), tag < 8 ? 220.f : 90.f);
}
const Vec2 kPanelBlank = onPanel(380.f, 500.f);
const Vec2 kOutside(1000.f, 60.f);

class PopupToolTest : public drawtest::DrawTest {
 protected:
  popup_tool* openPicker() {
    if (!page_) page_ = openDrawing(0);
    h().tap(kBrushButton);
    h().stepSeconds(0.4);  // the pop-in
    return popup_tool::openPicker();
  }
  void expectShows(popup_tool* picker, int size, int colour) {
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(picker->getCheckMark(s)->isVisible(), s == size) << s;
    EXPECT_EQ(picker->getColorStrip()->getColor(), paletteColors[colour]);
    for (int s = 1; s <= 3; ++s)
      EXPECT_EQ(picker->getSizePicture(s)->getColor(), paletteColors[colour]);
  }

  page_draw* page_ = nullptr;
};

TEST_F(PopupToolTest, AFreshPageShowsSizeOneAndTheSecondColour) {
  popup_tool* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  expectShows(picker, 1, 1);
  EXPECT_EQ(paletteColors[1], (engine::Color3B{255, 214, 71}));
  EXPECT_EQ(picker->getParent(), h().runningScene());
  EXPECT_EQ(picker->getLocalZOrder(), 2147483647);
}

TEST_F(PopupToolTest, SizeAndColourTapsWriteIntoThePageAndKeepThePickerOpen) {
  popup_tool* picker = openPicker();
  h().clearLog();
  h().tap(kSize[2]);
  EXPECT_EQ(page_->brushSize, 3);
  EXPECT_TRUE(h().logContains(" _page_draw->brushSize [3]"));
  struct Row {
    int tag;
    engine::Color3B colour;
  };
  for (const Row& row : {Row{11, {173, 105, 220}}, Row{0, {255, 231, 197}}, Row{15, {37, 36, 36}},
                         Row{7, {62, 218, 183}}}) {
    SCOPED_TRACE(row.tag);
    h().tap(colourButton(row.tag));
    EXPECT_EQ(page_->brushColor, row.tag);
    EXPECT_EQ(paletteColors[row.tag], row.colour);
  }
  EXPECT_TRUE(h().logContains(" _page_draw->brushColor [11]"));
  ASSERT_EQ(popup_tool::openPicker(), picker);
  expectShows(picker, 3, 7);
  h().tap(kSize[1]);
  expectShows(picker, 2, 7);
}

TEST_F(PopupToolTest, OnlyATouchEndingOutsideThePanelClosesIt) {
  popup_tool* picker = openPicker();
  // Ends inside: stays.
  h().tap(kPanelBlank);
  EXPECT_EQ(popup_tool::openPicker(), picker);
  // Starts on a button and slides off it: neither a pick nor a close.
  h().drag(kSize[2], kOutside, 4);
  EXPECT_EQ(popup_tool::openPicker(), picker);
  EXPECT_EQ(page_->brushSize, 1);
  // Starts on the panel, ends outside: closes.
  h().clearLog();
  h().drag(kPanelBlank, kOutside, 4);
  EXPECT_EQ(popup_tool::openPicker(), nullptr);
  EXPECT_TRUE(h().logContains("popup_tool::~popup_tool()"));
}

TEST_F(PopupToolTest, StrokesWhileThePickerIsUpPaintNothing) {
  popup_tool* picker = openPicker();
  stroke(onPanel(300.f, 490.f), onPanel(460.f, 490.f));
  EXPECT_EQ(popup_tool::openPicker(), picker);
  // This one ends outside the panel, so it also closes the picker, still painting nothing.
  stroke(Vec2(200.f, 100.f), Vec2(300.f, 100.f));
  EXPECT_EQ(popup_tool::openPicker(), nullptr);
  EXPECT_EQ(page_->stampCount, 0);
}

TEST_F(PopupToolTest, ReopeningShowsTheLastChoice) {
  openPicker();
  h().tap(kSize[1]);
  h().tap(colourButton(12));
  h().tap(kOutside);
  ASSERT_EQ(popup_tool::openPicker(), nullptr);
  popup_tool* again = openPicker();
  ASSERT_NE(again, nullptr);
  expectShows(again, 2, 12);
  // The next stamps use the choice.
  h().tap(kOutside);
  stroke(Vec2(400.f, 400.f), Vec2(401.5f, 400.f));
  ASSERT_EQ(page_->stamps.size(), 1u);
  EXPECT_FLOAT_EQ(page_->stamps[0]->getScale(), 1.4f);
  EXPECT_EQ(page_->stamps[0]->getColor(), paletteColors[12]);
}

}  // namespace
