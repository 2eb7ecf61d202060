// Saving a drawing without the cloud, against a fixed clock: the two pictures and their names,
// the stored counters, the timing of the chain, and what happens when a file step fails or the
// child leaves the page while the save is under way.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "core/popup_auto.h"
#include "core/popup_message.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Image.h"
#include "frame/btn_save.h"
#include "test_draw_support.h"

namespace {

using engine::Vec2;
namespace fs = std::filesystem;

// 2017-02-01 09:05:03 UTC.
constexpr int64_t kSaveTime = 1485939903;
const std::string kBase = "dev42_170201_090503";
// Where the hidden tab's lower edge shows at the top of the screen: (W/2 + 447, H + 120) with a
// 260-point picture reaches down to y 758.
const Vec2 kTabGrip(959.f, 763.f);

engine::testing::HarnessOptions atSaveTime() {
  engine::testing::HarnessOptions options;
  options.clockSeconds = kSaveTime;
  return options;
}

class DrawSaveTest : public drawtest::DrawTest {
 protected:
  DrawSaveTest() : DrawTest(atSaveTime()) {
    engine::UserDefault::getInstance()->setStringForKey("deviceID", "dev42");
  }

  std::string my(const std::string& name) { return h().writablePath() + "my/" + name; }

  // Paints a 202-point line across the canvas, which shows the tab.
  page_draw* paintedPage(int pageIdx) {
    page_draw* page = openDrawing(pageIdx);
    if (pageIdx > 0) page->setPosition(Vec2::ZERO);
    page->isDrawEnabled = true;
    stroke(Vec2(300.f, 200.f), Vec2(502.f, 200.f));
    h().clearLog();
    return page;
  }

  // Holds the tab still until its slide has ended; returns the frames until the save started.
  int holdTab() {
    h().touchBegin(5, kTabGrip);
    const int frames = stepUntilLog("-----------------------------------", 200);
    h().touchEnd(5, kTabGrip);
    h().step();
    return frames;
  }

  // Steps one frame at a time until a log line holds `fragment`; the frames taken, or -1.
  int stepUntilLog(const std::string& fragment, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      h().step();
      if (h().logContains(fragment)) return i;
    }
    return -1;
  }

  static engine::Image load(const std::string& path) {
    engine::Image image;
    image.initWithImageFile(path);
    return image;
  }
};

TEST(DrawSaveNames, NamesAndFileDateComeFromOneUtcReading) {
  struct Row {
    int64_t unix;
    const char* base;
    int64_t fileDate;
  };
  const Row rows[] = {
      {1480948207, "id_161205_143007", 1612051430},  // 2016-12-05 14:30:07
      {1485939903, "id_170201_090503", 1702010905},  // 2017-02-01 09:05:03
      {1640995200, "id_220101_000000", 2201010000},  // 2022-01-01, past INT32_MAX
      {1798415998, "id_261227_235958", 2612272359},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.base);
    const engine::CalendarTime utc = engine::Clock::utcTime(row.unix);
    EXPECT_EQ(page_draw::pictureBaseName("id", utc), row.base);
    EXPECT_EQ(page_draw::fileDateOf(utc), row.fileDate);
  }
  EXPECT_GT(page_draw::fileDateOf(engine::Clock::utcTime(1640995200)), INT32_MAX);
}

TEST(DrawSaveNames, SeparatorsInTheDeviceIdStayInsideThePictureFolder) {
  const engine::CalendarTime utc = engine::Clock::utcTime(1485939903);
  EXPECT_EQ(page_draw::pictureBaseName("../up", utc), ".._up_170201_090503");
  EXPECT_EQ(page_draw::pictureBaseName("a\\b/c", utc), "a_b_c_170201_090503");
}

TEST(DrawSaveNames, WeekIsTheYearTimesHundredPlusTheSevenDayBlock) {
  struct Row {
    int year, day, week;
  };
  for (const Row& row : {Row{2016, 340, 201649}, Row{2017, 1, 201701}, Row{2017, 7, 201701},
                         Row{2017, 8, 201702}, Row{2017, 365, 201753}, Row{2016, 366, 201653}}) {
    EXPECT_EQ(page_draw::weekOfYear(row.year, row.day), row.week) << row.year << "/" << row.day;
  }
}

TEST_F(DrawSaveTest, HoldingTheTabSavesBothPicturesCountsTheDrawingAndMovesOn) {
  page_draw* page = paintedPage(3);
  ASSERT_TRUE(page->saveTab->isVisible());
  h().clearAudio();
  const int holdFrames = holdTab();
  // 1.3 s of slide at 60 frames a second.
  EXPECT_NEAR(holdFrames, 78, 2);
  EXPECT_FALSE(page->isDrawEnabled);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("draw"), 1);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("lastupdate"), kSaveTime);
  bool voice = false;
  for (const std::string& call : audio())
    voice |= call.rfind("playEffect(snd/voice/vumbo_", 0) == 0;
  EXPECT_TRUE(voice);
  EXPECT_TRUE(fs::exists(my("temp.png")));

  // The thumbnail follows 1.2 s after the full picture, and the move 0.5 s after that.
  const int thumbFrames = stepUntilLog("page_draw::onThumbnailSaved()", 200);
  EXPECT_NEAR(thumbFrames, 72, 2);
  EXPECT_TRUE(h().logContains("page_draw::saveData()"));
  EXPECT_TRUE(h().findAll<popup_auto>().empty()) << "offline, the wait popup closes at once";
  EXPECT_EQ(page->thumbFileName, kBase + "_s.png");
  EXPECT_EQ(page->thumbPath, my(kBase + "_s.png"));
  EXPECT_EQ(page->fileDate, 1702010905);
  // The move replaces the scene, and the page goes with it.
  const int moveFrames = stepUntilLog("page_draw::moveList()", 100);
  EXPECT_NEAR(moveFrames, 30, 2);
  EXPECT_TRUE(h().logContains("page_draw::moveNext() pageIdx[3]"));

  EXPECT_EQ(Management::sharedManagement()->albumFileName, kBase + "_s.png");
  EXPECT_FALSE(fs::exists(my("temp.png")));
  EXPECT_FALSE(fs::exists(my("temp_s.png")));

  // The full picture: the whole canvas, strokes only.
  const engine::Image full = load(my(kBase + ".png"));
  ASSERT_EQ(full.getWidth(), 768);
  ASSERT_EQ(full.getHeight(), 768);
  EXPECT_GT(full.getPixel(400 - 128, 767 - 200).a, 150);
  EXPECT_EQ(full.getPixel(5, 5).a, 0);
  // The thumbnail: the same picture at 300 / 768.
  const engine::Image thumb = load(my(kBase + "_s.png"));
  ASSERT_EQ(thumb.getWidth(), 300);
  ASSERT_EQ(thumb.getHeight(), 300);
  const int tx = static_cast<int>((400 - 128) * 300.0 / 768);
  const int ty = 299 - static_cast<int>(200 * 300.0 / 768);
  EXPECT_GT(thumb.getPixel(tx, ty).a, 150);
  EXPECT_EQ(thumb.getPixel(tx, 299 - static_cast<int>(500 * 300.0 / 768)).a, 0);
  EXPECT_EQ(thumb.getPixel(2, 2).a, 0);

  // The story page of pageIdx follows through the bridge.
  h().stepSeconds(1.5);
  EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
  EXPECT_NE(frametest::sharedPage(3), nullptr);
}

TEST_F(DrawSaveTest, AFreeDrawingGoesToTheOwnPicturesGallery) {
  frametest::routeToNamedLayer(ScreenRoute::Target::my_cloud, "my_cloud");
  paintedPage(0);
  holdTab();
  ASSERT_GT(stepUntilLog("page_draw::moveList()", 200), 0);
  EXPECT_FALSE(h().logContains("page_draw::moveNext()"));
  EXPECT_EQ(Management::sharedManagement()->albumFileName, kBase + "_s.png");
  h().stepSeconds(1.2);
  EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
  EXPECT_NE(h().findByName("my_cloud"), nullptr);
  ScreenRoute::uninstallAll();
}

TEST_F(DrawSaveTest, ASecondSaveOfTheSamePageDoesNothing) {
  page_draw* page = paintedPage(0);
  holdTab();
  page->callsave();
  stepUntilLog("page_draw::moveList()", 200);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("draw"), 1);
}

TEST_F(DrawSaveTest, AMissingOrUnreadableFullPictureStillReachesTheStoryPage) {
  enum class Damage { Removed, Garbage, Empty };
  for (Damage damage : {Damage::Removed, Damage::Garbage, Damage::Empty}) {
    SCOPED_TRACE(static_cast<int>(damage));
    Management::sharedManagement()->albumFileName = "older_s.png";
    page_draw* page = paintedPage(4);
    page->callsave();
    // Either in this frame's drawing phase or, written by a worker, a little later.
    h().step(2);
    ASSERT_TRUE(fs::exists(my("temp.png")));
    if (damage == Damage::Removed) {
      fs::remove(my("temp.png"));
    } else {
      std::ofstream(my("temp.png"), std::ios::binary | std::ios::trunc)
          << (damage == Damage::Garbage ? "not a picture" : "");
    }
    h().clearLog();
    ASSERT_GT(stepUntilLog("page_draw::saveData()", 200), 0);
    EXPECT_TRUE(h().logContains("page_draw::showImage() my/temp.png cannot be read"));
    EXPECT_FALSE(h().logContains("page_draw::onThumbnailSaved()"));
    EXPECT_TRUE(h().findAll<popup_auto>().empty());
    EXPECT_FALSE(fs::exists(my("temp_s.png")));
    EXPECT_EQ(Management::sharedManagement()->albumFileName, "") << "no older drawing shows";
    h().stepSeconds(0.5 + 1.1);  // the move, then the bridge's fade
    EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
    EXPECT_NE(frametest::sharedPage(4), nullptr) << "the child is never stranded";
    leaveScene();
  }
}

// A drawing page whose thumbnail target cannot be made, as when the memory runs out.
class page_draw_without_target : public page_draw {
 protected:
  engine::RenderTexture* createThumbnailTarget() override { return nullptr; }
};

TEST_F(DrawSaveTest, WithoutAThumbnailTargetTheSaveStillMovesOn) {
  Management::sharedManagement()->pageIdx = 8;
  engine::Scene* scene = engine::Scene::create();
  auto* page = engine::createAutoreleased<page_draw_without_target>();
  ASSERT_NE(page, nullptr);
  scene->addChild(page);
  h().runScene(scene);
  page->isDrawEnabled = true;
  stroke(Vec2(300.f, 200.f), Vec2(502.f, 200.f));
  h().clearLog();
  holdTab();
  ASSERT_GT(stepUntilLog("page_draw::moveNext() pageIdx[8]", 200), 0);
  EXPECT_TRUE(h().logContains("page_draw::showImage() no thumbnail target"));
  EXPECT_TRUE(h().findAll<popup_auto>().empty());
  EXPECT_EQ(Management::sharedManagement()->albumFileName, "");
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("draw"), 1);
}

TEST_F(DrawSaveTest, EachRenameIsTriedOnItsOwnAndARememberedThumbnailIsKept) {
  struct Row {
    const char* blocked;  // a folder of this name makes the rename onto it fail
    bool fullRenamed;
    const char* album;  // the name the story pages show
  };
  const std::string finalThumb = kBase + "_s.png";
  for (const Row& row : {Row{".png", false, "final"}, Row{"_s.png", true, "temp_s.png"}}) {
    SCOPED_TRACE(row.blocked);
    const std::string album = std::string(row.album) == "final" ? finalThumb : row.album;
    fs::create_directories(my(kBase + row.blocked) + "/x");
    page_draw* page = paintedPage(5);
    holdTab();
    ASSERT_GT(stepUntilLog("page_draw::onThumbnailSaved()", 200), 0);
    EXPECT_EQ(page->thumbFileName, album);
    EXPECT_EQ(page->thumbPath, my(album));
    ASSERT_GT(stepUntilLog("page_draw::moveList()", 200), 0);
    EXPECT_EQ(Management::sharedManagement()->albumFileName, album);
    EXPECT_TRUE(fs::is_regular_file(my(album)));
    EXPECT_EQ(fs::is_regular_file(my(kBase + ".png")), row.fullRenamed);
    EXPECT_NE(fs::is_regular_file(my("temp.png")), row.fullRenamed);
    // The next drawing page clears the leftovers, but not the drawing the pages still show.
    leaveScene();
    openDrawing(5);
    EXPECT_TRUE(fs::is_regular_file(my(album)));
    EXPECT_FALSE(fs::exists(my("temp.png")));
    fs::remove_all(my(kBase + row.blocked));
    fs::remove(my(kBase + ".png"));
    fs::remove(my(finalThumb));
    Management::sharedManagement()->albumFileName.clear();
    leaveScene();
  }
}

TEST_F(DrawSaveTest, ALeaveQuestionStillUpWhenTheSaveMovesOnGoesWithThePage) {
  paintedPage(3);
  holdTab();
  h().sendKeyReleased(6);
  h().step();
  auto shown = h().findAll<popup_message>();
  ASSERT_EQ(shown.size(), 1u);
  popup_message* question = shown[0];
  question->retain();  // ours, to see whether anyone else still holds it
  ASSERT_GT(stepUntilLog("page_draw::moveNext() pageIdx[3]", 200), 0);
  EXPECT_EQ(question->getReferenceCount(), 1u) << "the page let go of its question";
  EXPECT_EQ(question->getParent(), nullptr);
  question->release();
}

TEST_F(DrawSaveTest, LeavingDuringTheSaveStopsTheChainWithoutTouchingTheGonePage) {
  // Frames after the save started at which the child leaves: during the 1.2 s wait, in the very
  // frame the thumbnail is written (its completion then finds no page), and during the 0.5 s
  // before the move.
  enum class When { DuringWait, WithThumbnail, BeforeMove };
  for (When when : {When::DuringWait, When::WithThumbnail, When::BeforeMove}) {
    SCOPED_TRACE(static_cast<int>(when));
    page_draw* page = paintedPage(6);
    engine::Scene* running = h().runningScene();
    h().clearLog();
    page->callsave();
    if (when == When::DuringWait) {
      h().stepSeconds(0.5);
      leaveScene();
    } else if (when == When::WithThumbnail) {
      // Started together with the page's own 1.2 s wait, so both end in the same frame.
      running->runAction(engine::Sequence::create(
          engine::DelayTime::create(1.2f), engine::CallFunc::create([] {
            engine::Director::getInstance()->replaceScene(engine::Scene::create());
          })));
      h().stepSeconds(1.3);
      EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
    } else {
      ASSERT_GT(stepUntilLog("page_draw::saveData()", 200), 0);
      leaveScene();
    }
    h().stepSeconds(3.0);
    if (when != When::BeforeMove) {
      EXPECT_FALSE(h().logContains("page_draw::onThumbnailSaved()"));
    }
    EXPECT_FALSE(h().logContains("page_draw::moveList()"));
    EXPECT_TRUE(h().findAll<popup_auto>().empty());
    EXPECT_EQ(frametest::sharedPage(6), nullptr);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("draw"),
              static_cast<int>(when) + 1)
        << "the drawing is counted as soon as the save starts";
  }
}

}  // namespace
