// The drawing page's canvas, brush, eraser, tools and leave question, driven through the
// pre-page with synthetic touches and read back as canvas pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Management.h"
#include "core/SharedTables.h"
#include "core/popup_message.h"
#include "engine/actions/DelayTime.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "frame/btn_save.h"
#include "frame/page_list.h"
#include "frame/popup_tool.h"
#include "test_draw_support.h"

namespace {

using drawtest::DrawTest;
using engine::Vec2;

const Vec2 kCentre(512.f, 384.f);
const Vec2 kBrushButton(62.f, 504.f);   // (W/2 - 450, H/2 + 120)
const Vec2 kEraserButton(62.f, 264.f);  // (W/2 - 450, H/2 - 120)
const std::string kPop = "playEffect(snd/sfx/pop_small.wav,false,1,0,1)";

std::vector<popup_message*> questions(engine::testing::Harness& h) {
  return h.findAll<popup_message>();
}

TEST_F(DrawTest, MovesOfAtMostOnePointDrawNothingEvenWhenRepeated) {
  page_draw* page = openDrawing();
  ASSERT_NE(page, nullptr);
  const std::vector<Vec2> steps = {{1.f, 0.f}, {0.f, 1.f}, {0.6f, 0.8f}, {0.5f, 0.5f}, {0.f, 0.f}};
  h().touchBegin(0, kCentre);
  h().step();
  Vec2 at = kCentre;
  for (int round = 0; round < 20; ++round) {
    for (const Vec2& d : steps) {
      at = at + d;
      h().touchMove(0, at);
      h().step();
    }
  }
  h().touchEnd(0, at);
  h().step();
  EXPECT_EQ(page->stampCount, 0);
  EXPECT_EQ(paintedPixels(page->canvas), 0);
}

TEST_F(DrawTest, AMoveOfOneAndAHalfPointsStampsOnceAtTheCurrentLocation) {
  page_draw* page = openDrawing();
  const Vec2 to(kCentre.x + 1.5f, kCentre.y);
  stroke(kCentre, to);
  EXPECT_EQ(page->stampCount, 1);
  ASSERT_EQ(page->stamps.size(), 1u);
  // Canvas space: the screen position shifted left by (W - H) / 2.
  EXPECT_FLOAT_EQ(page->stamps[0]->getPositionX(), to.x - 128.f);
  EXPECT_FLOAT_EQ(page->stamps[0]->getPositionY(), to.y);
  EXPECT_GT(canvasAt(page, to).a, 0);
  // The stamp is a 64-point disc at scale 0.7, so 40 points away nothing is painted.
  EXPECT_EQ(canvasAt(page, Vec2(to.x + 40.f, to.y)).a, 0);
}

TEST_F(DrawTest, PaintIsThePaletteColourAtOpacity200) {
  page_draw* page = openDrawing();
  page->brushColor = 11;
  stroke(kCentre, Vec2(kCentre.x + 1.5f, kCentre.y));
  const engine::Color4B pixel = canvasAt(page, Vec2(kCentre.x + 1.5f, kCentre.y));
  EXPECT_NEAR(pixel.a, 200, 2);
  // Premultiplied: each channel is the palette colour times 200 / 255.
  const engine::Color3B want = paletteColors[11];
  EXPECT_NEAR(pixel.r, want.r * 200 / 255, 2);
  EXPECT_NEAR(pixel.g, want.g * 200 / 255, 2);
  EXPECT_NEAR(pixel.b, want.b * 200 / 255, 2);
}

TEST_F(DrawTest, TheBrushSizeScalesTheStamp) {
  struct Row {
    int size;
    float scale;
    bool reaches30;  // a stamp reaches 30 points from its centre only at 1.4 and above
  };
  for (const Row& row : {Row{1, 0.7f, false}, Row{2, 1.4f, true}, Row{3, 2.1f, true}}) {
    SCOPED_TRACE(row.size);
    page_draw* page = openDrawing();
    page->brushSize = row.size;
    const Vec2 to(kCentre.x + 1.5f, kCentre.y);
    stroke(kCentre, to);
    ASSERT_EQ(page->stamps.size(), 1u);
    EXPECT_FLOAT_EQ(page->stamps[0]->getScale(), row.scale);
    EXPECT_EQ(canvasAt(page, Vec2(to.x, to.y + 30.f)).a > 0, row.reaches30);
  }
}

TEST_F(DrawTest, AMoveStampsOnePerPointAlongTheSegmentBackTowardsThePreviousLocation) {
  page_draw* page = openDrawing();
  const Vec2 from(300.f, 200.f);
  const Vec2 to(420.f, 290.f);  // 150 points
  stroke(from, to);
  EXPECT_EQ(page->stampCount, 150);
  ASSERT_EQ(page->stamps.size(), 150u);
  EXPECT_FLOAT_EQ(page->stamps.front()->getPositionX(), to.x - 128.f);
  // The last stamp lies one point short of the previous location, which the move before it
  // already stamped.
  EXPECT_NEAR(page->stamps.back()->getPositionX(), from.x - 128.f + 120.f / 150.f, 1e-3);
  EXPECT_NEAR(page->stamps.back()->getPositionY(), from.y + 90.f / 150.f, 1e-3);
  EXPECT_GT(canvasAt(page, Vec2(360.f, 245.f)).a, 0);
  // The next drawing move keeps only its own stamps.
  stroke(Vec2(600.f, 600.f), Vec2(605.f, 600.f));
  EXPECT_EQ(page->stamps.size(), 5u);
  EXPECT_EQ(page->stampCount, 155);
}

TEST_F(DrawTest, StampsOutsideTheSquareChangeNothing) {
  page_draw* page = openDrawing();
  // x 20 to 60 on the screen lies left of the canvas (which starts at 128) by more than a stamp.
  stroke(Vec2(20.f, 400.f), Vec2(60.f, 400.f));
  stroke(Vec2(980.f, 100.f), Vec2(1010.f, 100.f));
  EXPECT_EQ(page->stampCount, 70);
  EXPECT_EQ(paintedPixels(page->canvas), 0);
}

TEST_F(DrawTest, The201stStampShowsTheSaveTabEraserStampsIncluded) {
  page_draw* page = openDrawing();
  stroke(Vec2(300.f, 300.f), Vec2(450.f, 300.f));  // 150 brush stamps
  page->isEraser = 1;
  stroke(Vec2(300.f, 500.f), Vec2(350.f, 500.f));  // 50 eraser stamps
  EXPECT_EQ(page->stampCount, 200);
  EXPECT_FALSE(page->saveTab->isVisible());
  stroke(Vec2(300.f, 600.f), Vec2(301.5f, 600.f));
  EXPECT_EQ(page->stampCount, 201);
  EXPECT_TRUE(page->saveTab->isVisible());
}

TEST_F(DrawTest, TheEraserClearsPaintAndLeavesEmptyCanvasTransparent) {
  page_draw* page = openDrawing();
  const Vec2 from(300.f, 300.f);
  const Vec2 to(500.f, 300.f);
  stroke(from, to);
  ASSERT_GT(canvasAt(page, Vec2(400.f, 300.f)).a, 150);

  h().tap(kEraserButton);
  ASSERT_EQ(page->isEraser, 1);
  stroke(from, to);
  ASSERT_FALSE(page->stamps.empty());
  EXPECT_EQ(page->stamps[0]->getBlendFunc(),
            (engine::BlendFunc{engine::blend::ZERO, engine::blend::ONE_MINUS_SRC_ALPHA}));
  EXPECT_FLOAT_EQ(page->stamps[0]->getScale(), 1.0f);
  // The eraser stamps are wider than the paint, and dozens overlap at every point of the line.
  EXPECT_LE(canvasAt(page, Vec2(400.f, 300.f)).a, 2);
  EXPECT_LE(canvasAt(page, Vec2(400.f, 315.f)).a, 2);

  // Erasing where nothing was painted leaves the canvas transparent.
  stroke(Vec2(300.f, 600.f), Vec2(500.f, 600.f));
  EXPECT_EQ(canvasAt(page, Vec2(400.f, 600.f)).a, 0);
  EXPECT_LE(maxAlpha(page->canvas), 2);
}

TEST_F(DrawTest, ToolTapsSwitchBetweenBrushAndEraserAndOpenThePicker) {
  page_draw* page = openDrawing();
  h().clearAudio();
  h().tap(kEraserButton);
  EXPECT_EQ(page->isEraser, 1);
  EXPECT_FALSE(page->brushHighlight->isVisible());
  EXPECT_TRUE(page->eraserHighlight->isVisible());
  EXPECT_EQ(audio(), std::vector<std::string>{kPop});

  // The eraser while erasing: nothing, not even the sound.
  h().clearAudio();
  h().tap(kEraserButton);
  EXPECT_EQ(page->isEraser, 1);
  EXPECT_TRUE(audio().empty());

  // The brush while erasing: back to the brush, no picker.
  h().tap(kBrushButton);
  EXPECT_EQ(page->isEraser, 0);
  EXPECT_TRUE(page->brushHighlight->isVisible());
  EXPECT_FALSE(page->eraserHighlight->isVisible());
  EXPECT_EQ(popup_tool::openPicker(), nullptr);
  EXPECT_EQ(audio(), std::vector<std::string>{kPop});

  // The brush while brushing opens the picker.
  h().tap(kBrushButton);
  EXPECT_NE(popup_tool::openPicker(), nullptr);
  EXPECT_EQ(page->stampCount, 0);  // a tool tap draws nothing
}

TEST_F(DrawTest, BeforeDrawingIsEnabledMovesAndTapsDoNothingButAKeyAsks) {
  page_draw* page = openDrawing(7);
  ASSERT_FALSE(page->isDrawEnabled);
  // Lower the page by hand so only the enable flag stops the move.
  page->setPosition(Vec2::ZERO);
  h().clearAudio();
  stroke(kCentre, Vec2(kCentre.x + 50.f, kCentre.y));
  h().tap(kEraserButton);
  EXPECT_EQ(page->stampCount, 0);
  EXPECT_EQ(page->isEraser, 0);
  EXPECT_TRUE(audio().empty());

  h().sendKeyReleased(6);
  h().step();
  EXPECT_EQ(questions(h()).size(), 1u);
}

TEST_F(DrawTest, MovesWhileThePageIsRaisedOrMovingDrawNothing) {
  page_draw* page = openDrawing();
  page->setPosition(Vec2(0.f, 10.f));
  stroke(kCentre, Vec2(kCentre.x + 50.f, kCentre.y));
  EXPECT_EQ(page->stampCount, 0);

  page->setPosition(Vec2::ZERO);
  page->runAction(engine::DelayTime::create(5.f));
  stroke(kCentre, Vec2(kCentre.x + 50.f, kCentre.y));
  EXPECT_EQ(page->stampCount, 0);
}

TEST_F(DrawTest, TheLeaveQuestionSpeaksTheStoredLanguage) {
  struct Row {
    int language;
    const char* text;
  };
  const Row rows[] = {
      {0, "Are you sure? Drawing will be deleted."},
      {1, "그만 둘까요? 그리던 그림은 삭제됩니다."},
      {2, "确定要停止吗？之前所画的画会被删除掉."},
      {3, "確定要停止嗎？之前所畫的圖畫會被刪除掉."},
      {4, "Bist du sicher?\nDie Zeichnung wird gelöscht werden."},
      {7, "Are you sure? Drawing will be deleted."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    engine::UserDefault::getInstance()->setIntegerForKey("language", row.language);
    openDrawing();
    h().clearLog();
    h().tap(Vec2(62.f, 715.f));  // the page's back button at (W/2 - 450, H - 53)
    auto shown = questions(h());
    ASSERT_EQ(shown.size(), 1u);
    bool found = false;
    for (engine::Label* label : h().findAll<engine::Label>())
      found |= label->getString() == row.text;
    EXPECT_TRUE(found);
  }
}

TEST_F(DrawTest, TwoKeyReleasesPutUpTwoQuestionsAndCancelClosesOne) {
  page_draw* page = openDrawing();
  h().sendKeyReleased(6);
  h().step();
  h().sendKeyReleased(6);
  h().step();
  auto shown = questions(h());
  ASSERT_EQ(shown.size(), 2u);
  h().clearAudio();
  page->popup_message_onClickCancel(shown.back(), 0);
  h().step();
  EXPECT_EQ(questions(h()).size(), 1u);
  EXPECT_EQ(audio(), std::vector<std::string>{kPop});
  EXPECT_EQ(page_draw::sharedpage_draw(), page);
}

TEST_F(DrawTest, YesToTheLeaveQuestionGoesBackToThePageList) {
  page_draw* page = openDrawing(5);
  h().sendKeyReleased(6);
  h().step();
  auto shown = questions(h());
  ASSERT_EQ(shown.size(), 1u);
  h().clearAudio();
  page->popup_message_onClickOk(shown.front(), 0);
  EXPECT_EQ(audio(), std::vector<std::string>{kPop});
  EXPECT_TRUE(questions(h()).empty());
  h().stepSeconds(1.1);  // the bridge's fade from white
  EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
  EXPECT_NE(h().findFirst<page_list>(), nullptr);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("draw"), 0) << "nothing saved";
}

TEST_F(DrawTest, LeavingThePageClosesAnOpenPicker) {
  openDrawing();
  h().tap(kBrushButton);
  ASSERT_NE(popup_tool::openPicker(), nullptr);
  h().clearLog();
  leaveScene();
  h().step();
  EXPECT_EQ(popup_tool::openPicker(), nullptr);
  EXPECT_TRUE(h().logContains("popup_tool::~popup_tool()"));
  EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
  EXPECT_TRUE(h().logContains("page_draw::~page_draw()"));
}

}  // namespace
