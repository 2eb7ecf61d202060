// The camera button: what is hidden around the snapshot, the file it writes into "temp/", the
// capture popup it opens, and the recovery when no render target can be made.

#include <filesystem>

#include "FrameTestSupport.h"
#include "core/Management.h"
#include "core/popup_capture.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "frame/page_ui.h"
#include "frame/page_ui_cloud.h"
#include "story_1_9/page_4.h"

namespace {

using frametest::FrameTest;

// The name is a fixed "0" followed by the bare numbers: 2016, 12, 5, 9, 7, 3 become 02016125973.
// With no padding the length varies and names do not sort by time. In the last check 1 and 12 read
// the same as 11 and 2, since both give 112.
TEST(SnapshotName, DateAndTimeWithoutLeadingZeros) {
  struct Row {
    int y, mo, d, h, mi, s;
    const char* name;
  };
  const Row rows[] = {
      {2016, 12, 5, 9, 7, 3, "temp/VumboBox_02016125973.png"},
      {2016, 3, 15, 10, 20, 30, "temp/VumboBox_02016315102030.png"},
      {2017, 1, 12, 0, 0, 0, "temp/VumboBox_02017112000.png"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(page_frame::snapshotName(r.y, r.mo, r.d, r.h, r.mi, r.s), r.name);
  }
  // Month and day without leading zeros make different moments share a name.
  EXPECT_EQ(page_frame::snapshotName(2017, 1, 12, 8, 30, 15),
            page_frame::snapshotName(2017, 11, 2, 8, 30, 15));
}

class SnapshotTest : public FrameTest {
 protected:
  // The fixed clock of the harness: 2016-03-15 10:20:30, local zone UTC.
  std::string expectedPath() const { return harnessPath + "temp/VumboBox_02016315102030.png"; }
  // Empty until tapCamera fills it, so expectedPath gives a full path only after the first
  // snapshot.
  std::string harnessPath;

  // The button's callback is called directly, with the button as sender, and one frame runs before
  // the caller looks at the result.
  void tapCamera(page_frame* page) {
    harnessPath = h().writablePath();
    page->callbackCamera(page->cameraItem);
    h().step();
  }
};

TEST_F(SnapshotTest, StoryModeWritesThePageAndOpensTheCapturePopup) {
  page_frame* page = openStoryPage(3);
  ASSERT_NE(page, nullptr);
  // Opening the page may have played sounds. Clearing them makes the front of the list below the
  // first sound of the snapshot itself.
  h().clearAudio();
  tapCamera(page);

  ASSERT_TRUE(std::filesystem::exists(expectedPath()));
  engine::Image picture;
  ASSERT_TRUE(picture.initWithImageFile(expectedPath()));
  // The picture has one pixel for each point of the visible area.
  EXPECT_EQ(picture.getWidth(), static_cast<int>(page->visibleSize.width));
  EXPECT_EQ(picture.getHeight(), static_cast<int>(page->visibleSize.height));

  auto* popup = h().findFirst<popup_capture>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->imagePath, expectedPath());  // the full path, not the relative name
  EXPECT_TRUE(Management::sharedManagement()->popupShown);
  // The shutter sound instead of the button pop.
  ASSERT_FALSE(h().audioCalls().empty());
  EXPECT_EQ(audio().front(), "playEffect(snd/page_9/camera_2.mp3,false,1,0,1)");
  EXPECT_FALSE(played("playEffect(snd/sfx/pop_small.wav,false,1,0,1)"));
  // Everything hidden for the picture is back.
  EXPECT_TRUE(page->pageUi->isVisible());
  EXPECT_TRUE(page->cameraItem->isVisible());
  EXPECT_TRUE(h().logContains("Camera save callback"));
}

// Three renderings are compared at single pixels: the saved picture, the page drawn without its
// controls, and the page drawn whole.
TEST_F(SnapshotTest, PictureLeavesOutTheOverlayAndButtons) {
  page_frame* page = openStoryPage(3);
  ASSERT_NE(page, nullptr);
  // The scenery stands still, so that the picture and the drawings below show the same page.
  page->unscheduleUpdate();
  tapCamera(page);
  engine::Image picture;
  ASSERT_TRUE(picture.initWithImageFile(expectedPath()));

  // The same page drawn without its overlay and buttons, for comparison.
  engine::RenderTexture* reference = engine::RenderTexture::create(
      static_cast<int>(page->visibleSize.width), static_cast<int>(page->visibleSize.height));
  ASSERT_NE(reference, nullptr);
  // The controls are hidden only for this drawing and come back before the whole page is drawn.
  // Otherwise both references would be the same and the guard below would fail.
  page->pageUi->setVisible(false);
  page->cameraItem->setVisible(false);
  reference->begin();
  reference->visit(page);
  reference->end();
  page->pageUi->setVisible(true);
  page->cameraItem->setVisible(true);
  const engine::Image expected = reference->newImage();

  // And drawn whole, as the child sees it.
  engine::RenderTexture* whole = engine::RenderTexture::create(
      static_cast<int>(page->visibleSize.width), static_cast<int>(page->visibleSize.height));
  whole->begin();
  whole->visit(page);
  whole->end();
  const engine::Image seen = whole->newImage();

  // The back button's centre (top left); the corner decoration lies on the right.
  const int x = 70;
  // Scene heights count up from the bottom and image rows down from the top. A height of H - 53
  // therefore becomes row H - 1 - (H - 53) = 52, whatever H is.
  const int row = static_cast<int>(page->visibleSize.height) - 1 -
                  (static_cast<int>(page->visibleSize.height) - 53);
  // This guard proves that the chosen pixel lies on the button. Without it, the next check could
  // pass on a spot where the button never shows.
  ASSERT_FALSE(seen.getPixel(x, row) == expected.getPixel(x, row)) << "the button must show there";
  EXPECT_TRUE(picture.getPixel(x, row) == expected.getPixel(x, row));

  // The decoration sits in one right-hand corner, 110 points in from both edges.
  const int W = static_cast<int>(page->visibleSize.width);
  const int Hi = static_cast<int>(page->visibleSize.height);
  // The same flip gives row 109 for the upper corner and H - 111 for the lower one, which is 657
  // at a height of 768.
  const int top = Hi - 1 - (Hi - 110);
  const int bottom = Hi - 1 - 110;
  const bool atTop = !(picture.getPixel(W - 110, top) == expected.getPixel(W - 110, top));
  const bool atBottom = !(picture.getPixel(W - 110, bottom) == expected.getPixel(W - 110, bottom));
  // The reference has no decoration, so a differing pixel means that the decoration is there.
  // Exactly one corner must differ, and either one will do.
  EXPECT_NE(atTop, atBottom);
}

// Heart and date are set before createLike, which makes the labels from them. The labels are then
// checked twice, once around direct hide and show calls and once after a real snapshot.
TEST_F(SnapshotTest, CloudModeHidesCloseButtonAndOverlayControlsThenShowsThem) {
  page_frame* page = openCloudPage(4);
  ASSERT_NE(page, nullptr);
  h().step();
  ASSERT_NE(page->pageUiCloud, nullptr);
  // The controls the overlay hides come with the record.
  page->pageUiCloud->heart = 7;
  page->pageUiCloud->fileDate = 1712251200;
  page->pageUiCloud->createLike();
  engine::Node* heart = page->pageUiCloud->heartLabel;
  engine::Node* date = page->pageUiCloud->dateLabel;
  ASSERT_NE(heart, nullptr);
  ASSERT_NE(date, nullptr);

  // A snapshot hides and restores within its own run, so its hidden state cannot be seen from
  // outside. The pair is therefore called by hand first.
  page->pageUiCloud->hiddenUI();
  EXPECT_FALSE(heart->isVisible());
  EXPECT_FALSE(date->isVisible());
  page->pageUiCloud->showUI();

  tapCamera(page);
  EXPECT_TRUE(std::filesystem::exists(expectedPath()));
  // The close button's spot shows the page's background in the picture.
  engine::Image picture;
  ASSERT_TRUE(picture.initWithImageFile(expectedPath()));
  engine::RenderTexture* reference =
      engine::RenderTexture::create(picture.getWidth(), picture.getHeight());
  reference->begin();
  // Only the background node is drawn, not the page, so the reference holds no controls. The cast
  // holds because page 4 was opened above.
  reference->visit(static_cast<page_4*>(page)->background);
  reference->end();
  // The close button's centre lies 55 below the top, which is row 54 of the image.
  const int row = picture.getHeight() - 1 - (picture.getHeight() - 55);
  EXPECT_TRUE(picture.getPixel(70, row) == reference->newImage().getPixel(70, row));
  EXPECT_TRUE(page->closeItem->isVisible());
  EXPECT_TRUE(page->cameraItem->isVisible());
  EXPECT_TRUE(heart->isVisible());
  EXPECT_TRUE(date->isVisible());
  EXPECT_NE(h().findFirst<popup_capture>(), nullptr);
}

TEST_F(SnapshotTest, OwnPicturesOverlayHidesItsTrashButton) {
  // The open mode and the list are in place before the overlay is created. Here the overlay hangs
  // directly on the list, with no page between them.
  Management::sharedManagement()->openMode = 2;
  frametest::FakeList* list = addList(GalleryList::Kind::my_cloud);
  page_ui_cloud* overlay = page_ui_cloud::create();
  ASSERT_NE(overlay, nullptr);
  list->addChild(overlay);
  ASSERT_NE(overlay->trashButton, nullptr);
  EXPECT_EQ(overlay->trashButton->getParent()->getPosition(),
            engine::Vec2(overlay->visibleSize.width - 70.f, overlay->visibleSize.height - 55.f));
  EXPECT_EQ(overlay->trashButton->getParent()->getLocalZOrder(), 12);
  // These are the starting values, read before any touch or popup has changed them.
  EXPECT_EQ(overlay->deleteStep, 1);
  EXPECT_FALSE(overlay->alreadyGive);
  EXPECT_FALSE(overlay->isPopup);
  EXPECT_EQ(overlay->_popup_auto, nullptr);
  EXPECT_EQ(page_ui_cloud::sharedpage_ui_cloud(), overlay);
  overlay->hiddenUI();
  EXPECT_FALSE(overlay->trashButton->isVisible());
  overlay->showUI();
  EXPECT_TRUE(overlay->trashButton->isVisible());
  overlay->removeFromParent();
  // The shared pointer must be empty as soon as the overlay leaves its parent, with no frame run
  // in between.
  EXPECT_EQ(page_ui_cloud::sharedpage_ui_cloud(), nullptr);
}

TEST_F(SnapshotTest, OtherListsGiveTheOverlayNoTrashButton) {
  page_frame* page = openCloudPage(10);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->pageUiCloud, nullptr);
  // Outside the own-pictures list the pointer stays null, so code that touches the trash button
  // has to allow for that.
  EXPECT_EQ(page->pageUiCloud->trashButton, nullptr);
}

// The harness clock stands still, so both snapshots get the same name. The count takes in every
// entry in "temp", so a second file under another name would fail it as well.
TEST_F(SnapshotTest, SameSecondReplacesTheEarlierFile) {
  page_frame* page = openStoryPage(6);
  ASSERT_NE(page, nullptr);
  tapCamera(page);
  ASSERT_TRUE(std::filesystem::exists(expectedPath()));
  // The first popup is closed so that the second snapshot starts from a page with no popup over
  // it.
  h().findFirst<popup_capture>()->dismiss();
  tapCamera(page);
  EXPECT_TRUE(std::filesystem::exists(expectedPath()));
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(h().writablePath() + "temp")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(SnapshotTest, UnwritableFileStillOpensThePopupAndShowsTheButtons) {
  page_frame* page = openCloudPage(14);
  ASSERT_NE(page, nullptr);
  h().step();
  // With its folder gone the file cannot be written. The popup still opens and still carries the
  // full path, so whoever reads imagePath must be ready for a file that does not exist.
  std::filesystem::remove_all(h().writablePath() + "temp");
  tapCamera(page);
  EXPECT_FALSE(std::filesystem::exists(expectedPath()));
  EXPECT_TRUE(h().logContains("Camera save callback"));
  auto* popup = h().findFirst<popup_capture>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->imagePath, expectedPath());
  EXPECT_TRUE(page->closeItem->isVisible());
  EXPECT_TRUE(page->cameraItem->isVisible());
}

// A visible width beyond what a render target can hold.
engine::testing::HarnessOptions tooWideOptions() {
  engine::testing::HarnessOptions o;
  o.frameSize = engine::Size(20000.f, 768.f);
  return o;
}

// The width goes in through the constructor, so the harness is already this wide when the page is
// built and the failure comes from the real size.
class SnapshotWithoutTargetTest : public FrameTest {
 protected:
  SnapshotWithoutTargetTest() : FrameTest(tooWideOptions()) {}
};

TEST_F(SnapshotWithoutTargetTest, ButtonsComeBackWhenNoTargetCanBeMade) {
  page_frame* page = openCloudPage(2);
  ASSERT_NE(page, nullptr);
  h().step();
  // Called without the helper's extra frame, so the visibility checks show that the buttons are
  // restored inside the call and not on a later frame.
  page->callbackCamera(page->cameraItem);
  // Still usable: the page can be closed and snapshotted again.
  EXPECT_TRUE(page->closeItem->isVisible());
  EXPECT_TRUE(page->cameraItem->isVisible());
  h().step();
  EXPECT_EQ(h().findFirst<popup_capture>(), nullptr);
  // A snapshot that failed must not leave this shared flag raised, as no popup exists whose
  // closing could lower it.
  EXPECT_FALSE(Management::sharedManagement()->popupShown);
  EXPECT_TRUE(std::filesystem::is_empty(h().writablePath() + "temp"));
  EXPECT_TRUE(h().logContains("no render target"));
}

TEST_F(SnapshotWithoutTargetTest, StoryOverlayComesBackWhenNoTargetCanBeMade) {
  page_frame* page = openStoryPage(9);
  ASSERT_NE(page, nullptr);
  // The story-mode counterpart: here the whole overlay was hidden, and it has to be back when the
  // call returns.
  page->callbackCamera(page->cameraItem);
  EXPECT_TRUE(page->pageUi->isVisible());
  EXPECT_TRUE(page->cameraItem->isVisible());
}

}  // namespace
