// The frame every story page carries: scene, overlay and buttons by mode, the live-page
// accessor, and what each page does when it leaves the stage.

#include <algorithm>

#include "FrameTestSupport.h"
#include "core/Management.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Device.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "frame/page_ui.h"
#include "frame/page_ui_cloud.h"
#include "story_10_19/page_11.h"
#include "story_10_19/page_19.h"

namespace {

using frametest::FrameTest;

// One row of the per-page differences.
struct PageRow {
  // Selects the page in createSceneFor, sharedPage and the open helpers, and also names the test
  // case, so two rows must not share a number.
  int number;
  // Says whether the page's scene is a PhysicsScene. Where it is false the gravity column is not
  // read and its 0 means nothing.
  bool physics;
  // Compared exactly with the world's gravity before the scene runs, and the x part must be 0.
  // Page 12 really has a world with gravity 0, unlike pages 2 and 8, which have no world.
  float gravityY;
  bool stopsEffects;  // stops all sound effects on exit
  bool emptiesWorld;  // removes every body of the world on exit
  bool introMusic;    // starts the intro music on exit
  // Local z-order of the menu around the camera button, read in story mode. Page 19, whose strip A
  // stands at 30, is the one row above 12.
  int cameraZ;
  // Local z-order of the menu around the close button, which exists in cloud mode but not in story
  // mode.
  int closeZ;
};

// Four parameterized tests run once per row, so these 19 rows make 76 cases. A changed page
// behaviour is recorded here rather than in a test body.
const PageRow kRows[] = {
    {1, true, -600, false, true, false, 12, 12},  {2, false, 0, false, false, false, 12, 12},
    {3, true, -600, true, false, false, 12, 12},  {4, true, -600, true, false, false, 12, 12},
    {5, true, -600, false, false, false, 12, 12}, {6, true, -600, true, false, false, 12, 12},
    {7, true, -100, true, true, false, 12, 12},   {8, false, 0, true, false, true, 12, 12},
    {9, true, -600, true, false, false, 12, 12},  {10, true, -600, true, false, false, 12, 12},
    {11, true, -600, true, false, false, 12, 12}, {12, true, 0, true, false, false, 12, 12},
    {13, true, -600, true, false, false, 12, 12}, {14, true, -600, true, false, false, 12, 12},
    {15, true, -600, true, false, false, 12, 12}, {16, true, -600, true, false, false, 12, 12},
    {17, true, -600, true, false, false, 12, 12}, {18, true, -600, true, true, false, 12, 12},
    {19, true, -600, true, false, true, 52, 60},
};

// Takes the harness and page helpers from FrameTest and adds GetParam(), which hands a test its
// row of kRows.
class PageFrameTest : public FrameTest, public ::testing::WithParamInterface<PageRow> {};

// A button sits in a menu of its own, and that menu carries the position and z-order the tests
// compare. A null item gives null instead of a crash.
engine::Node* menuOf(engine::Node* item) {
  return item ? item->getParent() : nullptr;
}

TEST_P(PageFrameTest, StoryModeBuildsItsSceneOverlayAndCamera) {
  const PageRow& row = GetParam();
  engine::Scene* scene = frametest::createSceneFor(row.number);
  ASSERT_NE(scene, nullptr);
  auto* physics = dynamic_cast<engine::PhysicsScene*>(scene);
  EXPECT_EQ(physics != nullptr, row.physics);
  // The cast is null for a plain scene, so the gravity and debug-draw checks are left out for
  // pages 2 and 8.
  if (physics) {
    EXPECT_EQ(physics->getPhysicsWorld()->getGravity().y, row.gravityY);
    EXPECT_EQ(physics->getPhysicsWorld()->getGravity().x, 0.f);
    EXPECT_EQ(physics->getPhysicsWorld()->getDebugDrawMask(), engine::PhysicsWorld::DEBUGDRAW_NONE);
  }
  h().runScene(scene);
  page_frame* page = frametest::sharedPage(row.number);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getParent(), scene);
  EXPECT_EQ(page->pageNumber(), row.number);
  const float W = page->visibleSize.width;
  ASSERT_NE(page->pageUi, nullptr);
  EXPECT_EQ(page->pageUi->getParent(), page);
  EXPECT_EQ(page->pageUi->getLocalZOrder(), 100);
  // Story mode and cloud mode exclude each other: here pageUi is set while the close button and
  // cloud overlay are null, and the cloud test expects the reverse.
  EXPECT_EQ(page->closeItem, nullptr);
  EXPECT_EQ(page->pageUiCloud, nullptr);
  ASSERT_NE(page->cameraItem, nullptr);
  EXPECT_EQ(menuOf(page->cameraItem)->getPosition(), engine::Vec2(W - 60.f, 60.f));
  EXPECT_EQ(menuOf(page->cameraItem)->getLocalZOrder(), row.cameraZ);
  EXPECT_EQ(menuOf(page->cameraItem)->getParent(), page);
}

TEST_P(PageFrameTest, CloudModeHasCloseButtonAndCloudOverlay) {
  const PageRow& row = GetParam();
  page_frame* page = openCloudPage(row.number);
  ASSERT_NE(page, nullptr);
  // The gallery reaches the overlay as soon as create() has returned.
  EXPECT_EQ(page_ui_cloud::sharedpage_ui_cloud(), page->pageUiCloud);
  h().step();
  const float W = page->visibleSize.width;
  const float H = page->visibleSize.height;
  EXPECT_EQ(page->pageUi, nullptr);
  ASSERT_NE(page->pageUiCloud, nullptr);
  EXPECT_EQ(page->pageUiCloud->getLocalZOrder(), 100);
  ASSERT_NE(page->closeItem, nullptr);
  // The menu hangs from the top edge: with H = 768 its y is 713. The camera button hangs from the
  // right edge, 60 points in and 60 up.
  EXPECT_EQ(menuOf(page->closeItem)->getPosition(), engine::Vec2(70.f, H - 55.f));
  EXPECT_EQ(menuOf(page->closeItem)->getLocalZOrder(), row.closeZ);
  ASSERT_NE(page->cameraItem, nullptr);
  EXPECT_EQ(menuOf(page->cameraItem)->getPosition(), engine::Vec2(W - 60.f, 60.f));
}

TEST_P(PageFrameTest, LeavingTheStageCleansUpByThePageTable) {
  const PageRow& row = GetParam();
  writeDrawing();
  page_frame* page = openCloudPage(row.number);
  ASSERT_NE(page, nullptr);
  // A body of the gallery's own, to see whether the page empties the world it lives in.
  engine::Node* other = engine::Node::create();
  engine::setPhysicsBody(other, engine::PhysicsBody::createCircle(10.f));
  gallery()->addChild(other);
  // No row of the table has a gravity of -50, so a page that writes the gallery's gravity on its
  // way out shows up below.
  gallery()->getPhysicsWorld()->setGravity(engine::Vec2(0.f, -50.f));
  // Switched on beforehand so that page 7 turning it off can be told apart from the other pages
  // leaving it as it was.
  engine::Device::setAccelerometerEnabled(true);
  h().step();
  // Without a body in the world now, the emptiness check after the exit would pass for pages that
  // remove nothing.
  ASSERT_FALSE(gallery()->getPhysicsWorld()->getAllBodies().empty());
  // Audio and log are cleared last, so the counts below cover the leaving and not the opening of
  // the page.
  h().clearAudio();
  h().clearLog();

  // The page may be destroyed by this call. What follows reads the row, the gallery and the
  // accessors, not the page pointer.
  page->RemoveLayer();
  EXPECT_EQ(frametest::sharedPage(row.number), nullptr);
  EXPECT_TRUE(h().logContains("page_" + std::to_string(row.number) + "::onExit()"));
  EXPECT_EQ(gallery()->getPhysicsWorld()->getAllBodies().empty(), row.emptiesWorld);
  // RemoveLayer stops the effects itself; the exit's own stop is what differs by page.
  const auto calls = audio();
  const auto stops = std::count(calls.begin(), calls.end(), "stopAllEffects()");
  // Pages 1, 2 and 5 add no stop of their own, which leaves one call; the other pages make it two.
  EXPECT_EQ(stops, row.stopsEffects ? 2 : 1);
  // True for pages 8 and 19, the two that start music of their own at set-up and so hand the intro
  // music back when they go.
  EXPECT_EQ(played("playBackgroundMusic(snd/bgm/vumbo_intro.mp3,true)"), row.introMusic);
  if (row.introMusic) {
    EXPECT_TRUE(played("setBackgroundMusicVolume(0.4)"));
  }
  if (row.number == 7) {
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
    // Page 7 runs at -100 in its own scene but leaves -600 behind, replacing the gallery's -50.
    // Other pages must not touch the world's gravity.
    EXPECT_EQ(gallery()->getPhysicsWorld()->getGravity(), engine::Vec2(0.f, -600.f));
  } else {
    EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
    EXPECT_EQ(gallery()->getPhysicsWorld()->getGravity(), engine::Vec2(0.f, -50.f));
  }
  EXPECT_EQ(page_ui_cloud::sharedpage_ui_cloud(), nullptr);
}

TEST_P(PageFrameTest, StoryPageLeavesWithItsScene) {
  const PageRow& row = GetParam();
  writeDrawing();
  page_frame* page = openStoryPage(row.number);
  ASSERT_NE(page, nullptr);
  h().step();
  leaveScene();
  EXPECT_EQ(frametest::sharedPage(row.number), nullptr);
  h().step(2);  // the old scene and its page are gone; nothing may still call into them
}

INSTANTIATE_TEST_SUITE_P(AllPages, PageFrameTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<PageRow>& info) {
                           // Gives names such as page_7, by which one page can be picked with a
                           // test filter. Test names must be unique and use letters, digits and
                           // underscores.
                           return "page_" + std::to_string(info.param.number);
                         });

TEST_F(FrameTest, AccessorIsNullBeforeSetUpAndAfterExit) {
  EXPECT_EQ(frametest::sharedPage(1), nullptr);
  page_frame* page = openStoryPage(1);
  EXPECT_NE(page, nullptr);
  // openPage() reaches the page without its number, so it must agree with the numbered accessor
  // while the page is up and go null along with it.
  EXPECT_EQ(page_frame::openPage(), page);
  leaveScene();
  EXPECT_EQ(frametest::sharedPage(1), nullptr);
  EXPECT_EQ(page_frame::openPage(), nullptr);
}

TEST_F(FrameTest, OpenMode1IsStoryModeWithoutADrawing) {
  writeDrawing();
  Management::sharedManagement()->openMode = 1;
  EXPECT_EQ(page_frame::drawingPathFor(1), "");
  page_frame* page = openStoryPage(3);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->pageUi, nullptr);
  EXPECT_EQ(page->closeItem, nullptr);
  EXPECT_EQ(page->pageUiCloud, nullptr);
}

TEST_F(FrameTest, DrawingPathFollowsTheOpenMode) {
  Management* m = Management::sharedManagement();
  m->albumFileName = "a_s.png";
  // Both file names are set at once, so each path shows that the mode picks the name as well as
  // the folder: mode 0 gives my/a_s.png, mode 2 gives temp/b.png and mode 3 an empty path.
  m->cloudFileName = "b.png";
  EXPECT_EQ(page_frame::drawingPathFor(0), h().writablePath() + "my/a_s.png");
  EXPECT_EQ(page_frame::drawingPathFor(2), h().writablePath() + "temp/b.png");
  EXPECT_EQ(page_frame::drawingPathFor(3), "");
}

TEST_F(FrameTest, UnknownOpenModeGivesNoOverlayButACamera) {
  Management::sharedManagement()->openMode = 3;
  page_frame* page = openStoryPage(5);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pageUi, nullptr);
  EXPECT_EQ(page->pageUiCloud, nullptr);
  EXPECT_EQ(page->closeItem, nullptr);
  EXPECT_NE(page->cameraItem, nullptr);
}

TEST_F(FrameTest, Page11HasItsRetryButtonHidden) {
  // The cast is unchecked and relies on number 11 opening a page_11. A null page stays null
  // through it, so the assertion below still catches a failed opening.
  auto* page = static_cast<page_11*>(openStoryPage(11));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->retryItem, nullptr);
  EXPECT_FALSE(page->retryItem->isVisible());
  // Same column as the camera button, W - 60, but at height 190 instead of 60.
  EXPECT_EQ(menuOf(page->retryItem)->getPosition(),
            engine::Vec2(page->visibleSize.width - 60.f, 190.f));
  EXPECT_EQ(menuOf(page->retryItem)->getLocalZOrder(), 12);
}

TEST_F(FrameTest, Page19StripsStartSideBySideAndScrollLeft) {
  auto* page = static_cast<page_19*>(openStoryPage(19));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->stripA, nullptr);
  ASSERT_NE(page->stripB, nullptr);
  const float W = page->visibleSize.width;
  const float H = page->visibleSize.height;
  const float width = page->stripA->getContentSize().width;
  EXPECT_EQ(page->stripA->getLocalZOrder(), 30);
  EXPECT_EQ(page->stripB->getPositionY(), H - 50.f);
  EXPECT_FLOAT_EQ(page->stripB->getPositionX() - page->stripA->getPositionX(), width);
  const float x1 = page->stripA->getPositionX();
  h().step(10);
  // Ten frames at 0.2 points each move the strip 2 points to the left. Both strips must move
  // alike, or a gap would open between them.
  EXPECT_NEAR(page->stripA->getPositionX(), x1 - 10 * 0.2f, 0.01f);
  EXPECT_NEAR(page->stripB->getPositionX() - page->stripA->getPositionX(), width, 0.01f);
  EXPECT_GE(x1, W / 2.f - 1.f);
  // A strip more than half its width past the left edge goes behind the other one.
  page->stripA->setPositionX(-width / 2.f - 1.f);
  page->stripB->setPositionX(width / 2.f - 1.f);
  h().step();
  // A stands at -width/2 - 1 and B at width/2 - 1, still one width apart. After the step A must be
  // one width to the right of B; the 0.5 tolerance covers one frame's 0.2 of scrolling.
  EXPECT_NEAR(page->stripA->getPositionX(), page->stripB->getPositionX() + width, 0.5f);
  EXPECT_TRUE(page->isScheduled("animalsndupdate"));
}

TEST_F(FrameTest, PagesWithTheirOwnMusicStartItAtSetUp) {
  struct Row {
    int number;
    const char* music;
    const char* volume;
  };
  for (const Row& row :
       {Row{8, "snd/page_8/ocean_1.mp3", "0.1"}, Row{19, "snd/page_19/bgm_barn.mp3", "0.4"}}) {
    h().clearAudio();
    openStoryPage(row.number);
    const auto calls = audio();
    const auto play = std::find(calls.begin(), calls.end(),
                                std::string("playBackgroundMusic(") + row.music + ",true)");
    ASSERT_NE(play, calls.end()) << row.number;
    // The order is the point: the old music stops directly before the new track starts and the
    // volume is set directly after it, with no other audio call in between.
    EXPECT_EQ(*(play - 1), "stopBackgroundMusic(false)");
    EXPECT_EQ(*(play + 1), std::string("setBackgroundMusicVolume(") + row.volume + ")");
    leaveScene();
  }
}

TEST_F(FrameTest, LeavingPage18ForgetsItsShapeFile) {
  // The page's content loads the shape file; the next page 18 must load it afresh.
  auto* shapes = engine::PhysicsShapeCache::getInstance();
  ASSERT_TRUE(shapes->addShapesWithFile("img/page/page_18/page_18_obi.plist"));
  ASSERT_NE(openStoryPage(18), nullptr);
  EXPECT_TRUE(shapes->hasBody("Layer 17"));
  leaveScene();
  EXPECT_FALSE(shapes->hasBody("Layer 17"));
}

TEST_F(FrameTest, ContentAnimationsAreReleasedOnExit) {
  writeDrawing();
  page_frame* page = openStoryPage(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->keptAnimationCount(), 1u);
  // Keeps the page alive after its scene is gone, so the count can still be read. The release at
  // the end gives this reference back.
  page->retain();
  leaveScene();
  EXPECT_EQ(page->keptAnimationCount(), 0u);
  page->release();
}

}  // namespace
