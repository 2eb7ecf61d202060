// What the page list, the drawing page and the brush picker show where they lay their elements
// out, on headless screenshots: the top row of the list whole below its buttons, the drawing
// area's edge, the chosen size's mark and the size pictures through the size buttons, and each
// colour button in the palette colour it paints.

#include <gtest/gtest.h>

#include <string>

#include "LayoutCheck.h"
#include "core/SharedTables.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "frame/page_list.h"
#include "frame/popup_tool.h"
#include "test_draw_support.h"

namespace {

using engine::Vec2;
using layouttest::shows;
using layouttest::showsColour;
using layouttest::showsWhole;

constexpr float W = 1024.f, H = 768.f;

class FrameLayoutTest : public drawtest::DrawTest {
 protected:
  engine::Sprite* itemPicture(int tag) {
    return dynamic_cast<engine::Sprite*>(
        h().findByPicture("img/list_page/list_" + std::to_string(tag) + ".png"));
  }
};

TEST_F(FrameLayoutTest, ThePageListOpensWithItsTopRowWholeBelowTheButtons) {
  h().runScene(page_list::createScene());
  h().step();
  auto screen = layouttest::screenshot(h().runningScene());
  // Row 0 holds 18 (left) and 19 (right), row 1 holds 16 and 17, under the view's top edge at
  // H - 105.
  for (int tag : {16, 17, 18, 19}) EXPECT_TRUE(showsWhole(*screen, itemPicture(tag))) << tag;
  for (int tag : {18, 19}) {
    engine::Sprite* item = itemPicture(tag);
    const engine::Size size = item->getContentSize();
    // The picture's own top edge, not cut off by the view.
    EXPECT_TRUE(shows(*screen, item, item->convertToWorldSpace(Vec2(size.width / 2, size.height - 2.f))))
        << tag;
  }
  for (const char* button : {"img/btn/list_btn_home.png", "img/btn/btn_mypage.png",
                             "img/btn/btn_scrap.png", "img/btn/btn_glimmerhall.png"}) {
    EXPECT_TRUE(showsWhole(*screen, dynamic_cast<engine::Sprite*>(h().findByPicture(button))))
        << button;
  }
}

TEST_F(FrameLayoutTest, TheDrawingAreaShowsItsEdge) {
  page_draw* page = openDrawing(0);
  ASSERT_NE(page, nullptr);
  h().stepSeconds(1.0);
  auto screen = layouttest::screenshot(h().runningScene());
  // The H x H canvas stands in the middle: its left and right edges at (W - H) / 2 and
  // (W + H) / 2 show as a dark line between the background outside and the lighter area inside.
  const float left = (W - H) / 2, right = (W + H) / 2;
  for (float y : {100.f, 384.f, 650.f}) {
    EXPECT_TRUE(showsColour(*screen, Vec2(left + 2.f, y), {51, 51, 64}, 12)) << y;
    EXPECT_TRUE(showsColour(*screen, Vec2(right - 3.f, y), {51, 51, 64}, 12)) << y;
    const engine::Color4B outside = screen->getPixel(static_cast<int>(left) - 20, static_cast<int>(y));
    const engine::Color4B inside = screen->getPixel(static_cast<int>(left) + 20, static_cast<int>(y));
    EXPECT_GT(inside.r + inside.g + inside.b, outside.r + outside.g + outside.b + 60) << y;
  }
  for (engine::Sprite* button : {page->brushButton, page->eraserButton})
    EXPECT_TRUE(showsWhole(*screen, button));
}

class BrushPickerLayoutTest : public drawtest::DrawTest {
 protected:
  popup_tool* openPicker() {
    openDrawing(0);
    h().tap(Vec2(62.f, 504.f));  // the brush button
    h().stepSeconds(0.4);        // the pop-in
    return popup_tool::openPicker();
  }
  // The panel, 760 x 520, is centred on (W/2, H/2 + 50): positions in it from its lower-left
  // corner (132, 174).
  static Vec2 onPanel(float x, float y) { return Vec2(W / 2 - 380.f + x, H / 2 + 50.f - 260.f + y); }
};

TEST_F(BrushPickerLayoutTest, EachSizeButtonShowsItsMarkAndSizePictureWhenChosen) {
  popup_tool* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  const float x[3] = {380.f - 180.f, 380.f + 10.f, 380.f + 220.f};  // pw/2 + the offsets
  auto buttonArea = [&](int size) {
    const Vec2 c = onPanel(x[size - 1], 260.f + 110.f);
    return engine::Rect(c.x - 75.f, c.y - 55.f, 150.f, 110.f);
  };
  for (int size : {3, 2, 1, 3}) {
    auto before = layouttest::screenshot(h().runningScene());
    const bool already = picker->getCheckMark(size)->isVisible();
    h().tap(onPanel(x[size - 1] - 60.f, 260.f + 110.f - 30.f));
    h().step();
    auto after = layouttest::screenshot(h().runningScene());
    if (!already) {
      EXPECT_GT(layouttest::changedPixels(*before, *after, buttonArea(size)), 300)
          << "choosing size " << size << " shows its mark";
    }
    for (int other = 1; other <= 3; ++other) {
      // The chosen mark's green edge shows inside the button's frame; the others' do not.
      const Vec2 edge = onPanel(x[other - 1] - 66.f, 260.f + 110.f);
      EXPECT_EQ(showsColour(*after, edge, {26, 179, 51}, 16), other == size)
          << "size " << size << ", mark " << other;
      // Each size picture shows through its button, tinted with the colour.
      EXPECT_TRUE(showsColour(*after, onPanel(x[other - 1] + (other == 2 ? 2.f : 0.f), 370.f),
                              paletteColors[1], 10))
          << other;
    }
  }
}

TEST_F(BrushPickerLayoutTest, EachColourButtonShowsThePaletteColourItPaints) {
  popup_tool* picker = openPicker();
  ASSERT_NE(picker, nullptr);
  for (int tag = 0; tag < 16; ++tag) {
    const Vec2 button = onPanel(380.f - 280.f + 85.f * (tag % 8), tag < 8 ? 260.f - 40.f : 260.f - 170.f);
    auto screen = layouttest::screenshot(h().runningScene());
    EXPECT_TRUE(showsColour(*screen, button, paletteColors[tag], 3)) << "button " << tag;
    h().tap(button);
    h().step();
    screen = layouttest::screenshot(h().runningScene());
    // The strip and the size pictures then show that colour.
    EXPECT_TRUE(showsColour(*screen, onPanel(380.f, 260.f + 190.f), paletteColors[tag], 10)) << tag;
    EXPECT_TRUE(showsColour(*screen, onPanel(380.f + 220.f, 370.f), paletteColors[tag], 10)) << tag;
  }
}

}  // namespace
