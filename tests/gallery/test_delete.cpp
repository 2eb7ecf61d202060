// Deleting an own picture against the stand-in, from the detail view and from the cloud-mode
// overlay of its story page: the question in each language, its cancel, the record and then the
// file going, the tile leaving my_cloud, and one delete however often the trash is tapped.

#include <filesystem>
#include <string>
#include <vector>

#include "GalleryTestSupport.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "core/Management.h"
#include "core/popup_auto.h"
#include "core/popup_message.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "frame/CloudPictureLayer.h"
#include "frame/page_frame.h"
#include "frame/page_ui_cloud.h"
#include "gallery/PictureDownloader.h"
#include "gallery/cloud_obj_view.h"
#include "gallery/my_cloud.h"

namespace {

using gallerytest::GalleryTest;
using gallerytest::Picture;

TEST(DeleteQuestion, ByLanguageAndForm) {
  struct Row {
    int language;
    const char* view;
    const char* overlay;
  };
  // Languages 1 to 3 share one text between the forms. Language 4 has a text of its own only in
  // the view, and its overlay falls back to the text of language 0, as both forms do for 5 and 7.
  const Row rows[] = {
      {0, "Are you sure?", "Are you sure want to Delete?"},
      {1, "정말로 삭제 하시겠습니까?", "정말로 삭제 하시겠습니까?"},
      {2, "确定要删除吗?", "确定要删除吗?"},
      {3, "確定要刪除嗎?", "確定要刪除嗎?"},
      {4, "Bist du sicher?", "Are you sure want to Delete?"},
      {5, "Are you sure?", "Are you sure want to Delete?"},
      {7, "Are you sure?", "Are you sure want to Delete?"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CloudPictureLayer::deleteQuestion(true, row.language), row.view) << row.language;
    EXPECT_EQ(CloudPictureLayer::deleteQuestion(false, row.language), row.overlay) << row.language;
  }
}

enum class Form { view, overlay };

class DeleteTest : public GalleryTest, public ::testing::WithParamInterface<Form> {
 protected:
  DeleteTest() { goOnline(); }

  // Three own pictures in my_cloud; the middle one, at tile 1, is shown.
  CloudPictureLayer* openOwn() {
    for (int i = 2; i >= 0; --i) {
      Picture p;
      p.filename = "own" + std::to_string(i) + "_s.png";
      p.userid = "this-device";
      p.pageIdx = GetParam() == Form::view ? 0 : 8;
      pictures_.insert(pictures_.begin(), seed(p));
    }
    list_ = openList<my_cloud>();
    EXPECT_TRUE(waitForPage(list_));
    EXPECT_EQ(shownTiles(list_), (std::vector<int>{0, 1, 2}));
    tapTile(list_, kShown);
    if (GetParam() == Form::view) return h().findFirst<cloud_obj_view>();
    return page_ui_cloud::sharedpage_ui_cloud();
  }
  void trash(CloudPictureLayer* shown) { shown->callbackDelete(nullptr); }
  popup_message* question() { return h().findFirst<popup_message>(); }
  bool fileServed(const std::string& url) {
    auto job = PictureDownloader::shared().fetch(url, tempPath("probe.png"));
    pumpUntil([&] { return job->isDone(); });
    const bool served = job->succeeded();
    std::filesystem::remove(tempPath("probe.png"));
    return served;
  }

  static constexpr int kShown = 1;
  std::vector<Picture> pictures_;
  my_cloud* list_ = nullptr;
};

TEST_P(DeleteTest, TheRecordThenTheFileGoAndTheTileLeavesTheList) {
  CloudPictureLayer* shown = openOwn();
  ASSERT_NE(shown, nullptr);
  const int totalBefore = list_->totalRecord;
  h().clearAudio();
  trash(shown);
  EXPECT_TRUE(popPlayed());
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(h().findAll<popup_message>().size(), 1u);
  h().clearAudio();
  shown->popup_message_onClickOk(question(), 0);
  EXPECT_TRUE(popPlayed());
  EXPECT_EQ(question(), nullptr);
  EXPECT_TRUE(shown->isDeleting());
  // A second tap while the delete runs asks nothing and sends nothing.
  trash(shown);
  EXPECT_EQ(question(), nullptr);
  // The wait popup covers the screen, and the view does not close under it.
  EXPECT_NE(h().findFirst<popup_auto>(), nullptr);
  if (auto* view = dynamic_cast<cloud_obj_view*>(shown)) {
    h().clearAudio();
    view->cloud_obj_view_onClickOk(nullptr);
    EXPECT_FALSE(popPlayed());
    EXPECT_EQ(h().findFirst<cloud_obj_view>(), view);
  }
  ASSERT_TRUE(pumpUntil([&] { return list_->totalRecord == totalBefore - 1; }));
  pumpFrames(10);
  EXPECT_EQ(h().findFirst<popup_auto>(), nullptr);
  EXPECT_TRUE(records("obj", "filename", pictures_[kShown].filename).empty());
  EXPECT_EQ(records("obj", "filename", pictures_[0].filename).size(), 1u);
  EXPECT_FALSE(fileServed(pictures_[kShown].fileurl));
  EXPECT_TRUE(fileServed(pictures_[0].fileurl));
  EXPECT_EQ(shownTiles(list_), (std::vector<int>{0, 2})) << "the shown picture's tile went";
  EXPECT_FALSE(list_->tilePicture[kShown]->isVisible());
  EXPECT_TRUE(list_->tilePicture[0]->isVisible());
  if (GetParam() == Form::view) {
    EXPECT_EQ(h().findFirst<cloud_obj_view>(), nullptr) << "the view closed itself";
  } else {
    EXPECT_NE(page_frame::openPage(), nullptr) << "the page stays open";
    EXPECT_FALSE(shown->isDeleting());
    // The trash asks again and, on yes, sends the delete again for the same name.
    h().clearLog();
    trash(shown);
    ASSERT_NE(question(), nullptr);
    shown->popup_message_onClickOk(question(), 0);
    EXPECT_TRUE(h().logContains("cloud_obj_view::deleteData()"));
    EXPECT_TRUE(shown->isDeleting());
    ASSERT_TRUE(pumpUntil([&] { return !shown->isDeleting(); }));
  }
}

TEST_P(DeleteTest, AFailedRecordDeleteRemovesNoFileAndKeepsTheView) {
  CloudPictureLayer* shown = openOwn();
  ASSERT_NE(shown, nullptr);
  // The record went meanwhile (from another view), so the service answers its delete with a
  // failure: the picture is taken as not deleted and its file is not touched.
  bool gone = false;
  StorageService::getInstance()->DeleteDocumentsByKeyValue(
      "page", "obj", "filename", pictures_[kShown].filename.c_str(), [&](void*) { gone = true; });
  ASSERT_TRUE(pumpUntil([&] { return gone; }));
  trash(shown);
  shown->popup_message_onClickOk(question(), 0);
  ASSERT_TRUE(shown->isDeleting());
  ASSERT_TRUE(pumpUntil([&] { return !shown->isDeleting(); }));
  pumpFrames(60);  // time for a file removal that must not have gone
  EXPECT_FALSE(shown->isPopup);
  EXPECT_EQ(h().findFirst<popup_auto>(), nullptr);
  EXPECT_TRUE(fileServed(pictures_[kShown].fileurl)) << "no file removal after a failed delete";
  EXPECT_EQ(shownTiles(list_), (std::vector<int>{0, 1, 2}));
  if (GetParam() == Form::view) {
    EXPECT_NE(h().findFirst<cloud_obj_view>(), nullptr) << "the view stays open";
  }
  // The trash can ask again.
  trash(shown);
  EXPECT_NE(question(), nullptr);
  shown->popup_message_onClickCancel(question(), 0);
}

TEST_P(DeleteTest, CancelLeavesEverythingAndTheCloseWorksAgain) {
  CloudPictureLayer* shown = openOwn();
  ASSERT_NE(shown, nullptr);
  engine::UserDefault::getInstance()->setIntegerForKey("language", 4);
  trash(shown);
  ASSERT_NE(question(), nullptr);
  // The question in the stored language: German in the view; the overlay knows no German.
  bool asked = false;
  const std::string text = GetParam() == Form::view ? "Bist du sicher?" : "Are you sure want to Delete?";
  for (engine::Label* label : h().findAll<engine::Label>()) {
    for (engine::Node* up = label; up; up = up->getParent()) {
      if (up == question() && label->getString() == text) asked = true;
    }
  }
  EXPECT_TRUE(asked) << text;
  if (auto* view = dynamic_cast<cloud_obj_view*>(shown)) {
    h().clearAudio();
    view->cloud_obj_view_onClickOk(nullptr);
    EXPECT_FALSE(popPlayed()) << "no close while the question is up";
  }
  h().clearAudio();
  shown->popup_message_onClickCancel(question(), 0);
  EXPECT_TRUE(popPlayed());
  EXPECT_EQ(question(), nullptr);
  EXPECT_FALSE(shown->isPopup);
  pumpFrames(20);
  EXPECT_EQ(records("obj", "filename", pictures_[kShown].filename).size(), 1u);
  EXPECT_TRUE(fileServed(pictures_[kShown].fileurl));
  EXPECT_EQ(shownTiles(list_), (std::vector<int>{0, 1, 2}));
  if (auto* view = dynamic_cast<cloud_obj_view*>(shown)) {
    view->cloud_obj_view_onClickOk(nullptr);
    EXPECT_EQ(h().findFirst<cloud_obj_view>(), nullptr);
  }
}

TEST_P(DeleteTest, AFailedFileRemovalLeavesTheTileAndTheShownPicture) {
  CloudPictureLayer* shown = openOwn();
  ASSERT_NE(shown, nullptr);
  // The file is gone already, so its removal fails after the record went.
  bool removed = false;
  UploadService::getInstance()->RemoveFileByName(pictures_[kShown].filename.c_str(),
                                                 [&](void*) { removed = true; });
  ASSERT_TRUE(pumpUntil([&] { return removed; }));
  trash(shown);
  shown->popup_message_onClickOk(question(), 0);
  ASSERT_TRUE(pumpUntil([&] { return !shown->isDeleting(); }));
  pumpFrames(5);
  EXPECT_TRUE(records("obj", "filename", pictures_[kShown].filename).empty());
  EXPECT_EQ(shownTiles(list_), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(shown->isPopup);
  EXPECT_EQ(h().findFirst<popup_auto>(), nullptr);
  if (GetParam() == Form::view) {
    EXPECT_NE(h().findFirst<cloud_obj_view>(), nullptr);
  }
}

// The generator makes the form readable in the test name, ending in View or Overlay instead of 0
// or 1.
INSTANTIATE_TEST_SUITE_P(Forms, DeleteTest, ::testing::Values(Form::view, Form::overlay),
                         [](const auto& info) {
                           return std::string(info.param == Form::view ? "View" : "Overlay");
                         });

}  // namespace
