// Giving a heart, from the detail view of a free drawing and from the cloud-mode overlay of a
// story page, against the stand-in: each branch of the exchange, and what the store, the stored
// score and the opening tile hold afterwards.

#include <cctype>
#include <string>
#include <vector>

#include "GalleryTestSupport.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/StorageService.h"
#include "core/Management.h"
#include "core/popup_auto.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "frame/page_frame.h"
#include "frame/page_ui_cloud.h"
#include "gallery/cloud_obj_view.h"
#include "gallery/user_cloud.h"
#include "gallery/world_cloud.h"

namespace {

using gallerytest::GalleryTest;
using gallerytest::Picture;

// How the picture is shown: in the detail view (a free drawing) or over its story page.
enum class Form { view, overlay };

// What the store holds before the heart, what the child does, and what is then stored.
struct Branch {
  const char* name;
  int scrapsBefore = 0;            // heart records of this device for the picture
  int recordsOfPicture = 1;        // records stored under the picture's file name
  bool recordGoesFirst = false;    // the picture's record is deleted before the tap
  bool withHeart = true;           // the record has its "heart" member
  bool awardChangesFirst = false;  // its award is changed to "7" after the list read it
  bool leaveAtOnce = false;        // the page or view leaves right after the tap
  int serverHeart = -1;            // the stored count moved on to this after the list read 4
  int heartAfter = 4;              // the stored count afterwards (-1: no member)
  int scrapsAfter = 0;
  bool scored = false;  // "point" went up by 10
  bool otherHearts = false;  // this device hearted another picture, another device this one
};

const Branch kBranches[] = {
    {"first heart", 0, 1, false, true, false, false, -1, 5, 1, true},
    {"already hearted", 1, 1, false, true, false, false, -1, 4, 1, false},
    {"several heart records", 2, 1, false, true, false, false, -1, 4, 2, false},
    {"two records of the picture", 0, 2, false, true, false, false, -1, 5, 1, true},
    {"no record any more", 0, 1, true, true, false, false, -1, -2, 0, false},
    {"record without heart", 0, 1, false, false, false, false, -1, -1, 0, false},
    {"newer award kept", 0, 1, false, true, true, false, -1, 5, 1, true},
    {"answers after it left", 0, 1, false, true, false, true, -1, 4, 0, false},
    // The list showed 4, the service holds 7: the heart counts on the service's 7.
    {"count moved on", 0, 1, false, true, false, false, 7, 8, 1, true},
    // Heart records of this device for another picture, and of another device for this one,
    // are not this device's heart for this picture.
    {"other heart records", 0, 1, false, true, false, false, -1, 5, 2, true, true},
};

class HeartTest : public GalleryTest,
                  public ::testing::WithParamInterface<std::tuple<Form, Branch>> {
 protected:
  HeartTest() { goOnline(); }
  Form form() const { return std::get<0>(GetParam()); }
  const Branch& branch() const { return std::get<1>(GetParam()); }

  // The picture shown, opened from the list's tile 0.
  CloudPictureLayer* open(world_cloud* list) {
    tapTile(list, 0);
    if (form() == Form::view) return h().findFirst<cloud_obj_view>();
    return page_ui_cloud::sharedpage_ui_cloud();
  }
  void tapHeart(CloudPictureLayer* shown) {
    if (auto* view = dynamic_cast<cloud_obj_view*>(shown)) view->callbackHeart(nullptr);
    if (auto* overlay = dynamic_cast<page_ui_cloud*>(shown)) overlay->callBackHeart(nullptr);
  }
  int point() const { return engine::UserDefault::getInstance()->getIntegerForKey("point"); }
  void rewrite(const Picture& p, const std::string& award, int heart) {
    CloudObject doc;
    doc.setObject("userid", p.userid);
    doc.setObject("filename", p.filename);
    doc.setObject("heart", heart);
    doc.setObject("fileurl", p.fileurl);
    doc.setObject("award", award);
    doc.setObject("pageIdx", p.pageIdx);
    bool done = false;
    StorageService::getInstance()->SaveOrUpdateDocumentByKeyValue(
        "page", "obj", "filename", p.filename.c_str(), &doc, [&](void*) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  }
  void removeRecord(const Picture& p) {
    bool done = false;
    StorageService::getInstance()->DeleteDocumentsByKeyValue(
        "page", "obj", "filename", p.filename.c_str(), [&](void*) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  }
};

TEST_P(HeartTest, EachBranchLeavesTheStoreAsItShould) {
  const Branch& b = branch();
  Picture p;
  p.filename = "loved_s.png";
  p.userid = "author";
  p.heart = 4;
  p.pageIdx = form() == Form::view ? 0 : 3;
  p.withHeart = b.withHeart;
  p = seed(p);
  for (int i = 1; i < b.recordsOfPicture; ++i) {
    Picture twin = p;
    twin.upload = false;
    seed(twin);
  }
  for (int i = 0; i < b.scrapsBefore; ++i) seedScrap(p, "this-device");
  if (b.otherHearts) {
    Picture other = p;
    other.filename = "another_s.png";
    seedScrap(other, "this-device");
    seedScrap(p, "another-device");
  }
  engine::UserDefault::getInstance()->setIntegerForKey("point", 30);
  engine::UserDefault::getInstance()->setIntegerForKey("sendheart", 2);
  engine::UserDefault::getInstance()->setIntegerForKey("lastupdate", 100);

  world_cloud* list = openList<world_cloud>();
  ASSERT_TRUE(waitForPage(list));
  ASSERT_EQ(static_cast<int>(shownTiles(list).size()), b.recordsOfPicture);
  CloudPictureLayer* shown = open(list);
  ASSERT_NE(shown, nullptr);
  if (b.awardChangesFirst) rewrite(p, "7", p.heart);
  if (b.serverHeart >= 0) rewrite(p, p.award, b.serverHeart);
  if (b.recordGoesFirst) removeRecord(p);

  h().clearAudio();
  tapHeart(shown);
  EXPECT_TRUE(popPlayed());
  EXPECT_TRUE(shown->alreadyGive);
  EXPECT_NE(h().findFirst<popup_auto>(), nullptr) << "the wait popup covers the exchange";
  if (auto* view = dynamic_cast<cloud_obj_view*>(shown); view && !b.leaveAtOnce) {
    h().clearAudio();
    view->cloud_obj_view_onClickOk(nullptr);
    EXPECT_FALSE(popPlayed()) << "no close while the exchange runs";
    EXPECT_EQ(h().findFirst<cloud_obj_view>(), view);
  }
  if (b.leaveAtOnce) {
    // The child leaves while the first answer is on its way; what comes then finds nothing.
    shown = nullptr;
    h().runScene(engine::Scene::create());
    pumpFrames(60);
  } else {
    ASSERT_TRUE(pumpUntil([&] { return !shown->isPopup; }));
    pumpFrames(3);
    EXPECT_EQ(shown->waitPopup, nullptr);
    EXPECT_EQ(h().findFirst<popup_auto>(), nullptr);
    // The button is spent, whatever came of it.
    h().clearLog();
    tapHeart(shown);
    EXPECT_TRUE(h().logContains("alreadyGive"));
  }

  const std::vector<Json::Value> stored = records("obj", "filename", p.filename);
  if (b.heartAfter == -2) {
    EXPECT_TRUE(stored.empty());
  } else {
    ASSERT_EQ(static_cast<int>(stored.size()), b.recordsOfPicture);
    for (const Json::Value& record : stored) {
      if (b.heartAfter == -1) {
        EXPECT_FALSE(record.isMember("heart")) << "not written back with a made-up count";
      } else {
        EXPECT_EQ(record["heart"].asInt(), b.heartAfter);
      }
      EXPECT_EQ(record["award"].asString(), b.awardChangesFirst ? "7" : "0");
    }
  }
  if (b.scored) {
    // The record is written in the order its form writes it.
    const std::vector<std::string> viewOrder = {
        "userid",   "filename", "pageIdx",  "fileDate", "heart",   "nation", "profile1",
        "profile2", "profile3", "profile4", "week",     "fileurl", "award"};
    const std::vector<std::string> overlayOrder = {
        "userid",   "filename", "pageIdx", "fileDate", "profile1", "profile2", "profile3",
        "profile4", "week",     "heart",   "nation",   "fileurl",  "award"};
    const std::vector<std::string> texts = recordTexts("obj", "filename", p.filename);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(memberOrder(texts[0]), form() == Form::view ? viewOrder : overlayOrder);
  }
  const std::vector<Json::Value> hearts = records("scrap", "voteid", "this-device");
  ASSERT_EQ(static_cast<int>(hearts.size()), b.scrapsAfter);
  if (b.scrapsAfter == 1 && b.scrapsBefore == 0) {
    const Json::Value& scrap = hearts[0];
    EXPECT_EQ(scrap["filename"].asString(), p.filename);
    EXPECT_EQ(scrap["userid"].asString(), "author");
    EXPECT_EQ(scrap["heart"].asInt(), b.heartAfter);
    EXPECT_EQ(scrap["fileurl"].asString(), p.fileurl);
    EXPECT_EQ(scrap["award"].asString(), b.awardChangesFirst ? "7" : "0");
    EXPECT_EQ(memberOrder(recordTexts("scrap", "voteid", "this-device")[0]),
              (std::vector<std::string>{"filename", "userid", "pageIdx", "fileDate", "voteid",
                                        "profile1", "profile2", "profile3", "profile4", "week",
                                        "award", "heart", "nation", "fileurl"}));
  }
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  EXPECT_EQ(point(), b.scored ? 40 : 30);
  EXPECT_EQ(settings->getIntegerForKey("sendheart"), b.scored && form() == Form::overlay ? 3 : 2);
  // The overlay notes when this device's record changed (the harness clock); the view does not.
  EXPECT_EQ(settings->getIntegerForKey("lastupdate"),
            b.scored && form() == Form::overlay ? 1458037230 : 100);
  if (!b.leaveAtOnce) {
    const std::string shownCount = std::to_string(b.scored ? b.heartAfter : (b.withHeart ? 4 : 0));
    EXPECT_EQ(list->tileHeartLabel[0]->getString(), shownCount);
    ASSERT_NE(shown->heartLabel, nullptr);
    EXPECT_EQ(shown->heartLabel->getString(), shownCount);
  }
}

// Two forms times eight branches give sixteen tests.
INSTANTIATE_TEST_SUITE_P(Branches, HeartTest,
                         ::testing::Combine(::testing::Values(Form::view, Form::overlay),
                                            ::testing::ValuesIn(kBranches)),
                         [](const ::testing::TestParamInfo<std::tuple<Form, Branch>>& info) {
                           std::string name =
                               std::get<0>(info.param) == Form::view ? "View_" : "Overlay_";
                           // Test names may hold only letters, digits and underscores, so "first
                           // heart" becomes "View_first_heart". The cast is needed because isalnum
                           // is undefined for negative char values.
                           for (const char* c = std::get<1>(info.param).name; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

class HeartRefusalTest : public GalleryTest {
 protected:
  HeartRefusalTest() { goOnline(); }
  // The picture a tile tap opened: the overlay of its story page, or the detail view.
  CloudPictureLayer* shownPicture(bool overlay) {
    if (overlay) return page_ui_cloud::sharedpage_ui_cloud();
    return h().findFirst<cloud_obj_view>();
  }
  // Stores the picture, opens world_cloud on it (the newest, tile 0) and taps it: the picture
  // shows over its story page (pageIdx 3) or in the detail view (pageIdx 0).
  CloudPictureLayer* openNewest(bool overlay, Picture p) {
    searches.clear();
    Management::sharedManagement()->isOverlayOpen = false;
    engine::UserDefault::getInstance()->setStringForKey("deviceID", "this-device");
    p.pageIdx = overlay ? 3 : 0;
    seed(p);
    list_ = openList<world_cloud>();
    EXPECT_TRUE(waitForPage(list_));
    tapTile(list_, 0);
    return shownPicture(overlay);
  }
  static void tapHeartOf(CloudPictureLayer* shown) {
    if (auto* view = dynamic_cast<cloud_obj_view*>(shown)) view->callbackHeart(nullptr);
    if (auto* overlay = dynamic_cast<page_ui_cloud*>(shown)) overlay->callBackHeart(nullptr);
  }

  world_cloud* list_ = nullptr;
};

TEST_F(HeartRefusalTest, AnOwnPictureOrABlankDeviceIdSendsNothing) {
  for (bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "overlay" : "view");
    Picture own;
    own.filename = overlay ? "ownpage_s.png" : "own_s.png";
    own.userid = "this-device";
    CloudPictureLayer* shown = openNewest(overlay, own);
    ASSERT_NE(shown, nullptr);
    h().clearAudio();
    h().clearLog();
    tapHeartOf(shown);
    EXPECT_TRUE(h().logContains("my pic"));
    EXPECT_FALSE(popPlayed());
    EXPECT_FALSE(shown->isPopup);
    EXPECT_FALSE(shown->alreadyGive);

    shown->userid = "author";
    engine::UserDefault::getInstance()->setStringForKey("deviceID", "");
    tapHeartOf(shown);
    EXPECT_FALSE(popPlayed());
    EXPECT_FALSE(shown->isPopup);
    EXPECT_EQ(shown->heartStep, 0);
    EXPECT_EQ(h().findFirst<popup_auto>(), nullptr);
  }
}

TEST_F(HeartRefusalTest, ALookupThatFailsForAnotherReasonEndsTheExchangeUnwritten) {
  // A device id too long for a request address: the look-up for this device's heart record is
  // refused by the service (not answered "no such record"), while the picture's own record could
  // still be read and written.
  for (bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "overlay" : "view");
    Picture p;
    p.filename = std::string(overlay ? "page" : "free") + "_s.png";
    p.userid = "author";
    p.heart = 4;
    engine::UserDefault::getInstance()->setIntegerForKey("point", 30);
    CloudPictureLayer* shown = openNewest(overlay, p);
    ASSERT_NE(shown, nullptr);
    engine::UserDefault::getInstance()->setStringForKey("deviceID", std::string(70000, 'd'));
    tapHeartOf(shown);
    ASSERT_TRUE(shown->isPopup);
    ASSERT_TRUE(pumpUntil([&] { return !shown->isPopup; }));
    pumpFrames(60);  // time for any request that should not have gone
    EXPECT_EQ(shown->heartStep, 100) << "the exchange ended at its look-up";
    EXPECT_EQ(shown->waitPopup, nullptr);
    EXPECT_EQ(h().findFirst<popup_auto>(), nullptr);
    EXPECT_EQ(shown->heartLabel->getString(), "4");
    EXPECT_EQ(list_->tileHeartLabel[0]->getString(), "4");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("point"), 30);
    const std::vector<Json::Value> stored = records("obj", "filename", p.filename);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["heart"].asInt(), 4);
    EXPECT_TRUE(records("scrap", "filename", p.filename).empty());
  }
}

TEST_F(HeartRefusalTest, TheOverlayWaitsWhileAPrizeOrCapturePopupIsUp) {
  Picture p;
  p.filename = "page_s.png";
  p.pageIdx = 5;
  seed(p);
  world_cloud* list = openList<world_cloud>();
  ASSERT_TRUE(waitForPage(list));
  tapTile(list, 0);
  page_ui_cloud* overlay = page_ui_cloud::sharedpage_ui_cloud();
  ASSERT_NE(overlay, nullptr);
  // Set after the list and the overlay are up, because a list clears this flag during its set-up.
  Management::sharedManagement()->popupShown = true;
  h().clearLog();
  h().clearAudio();
  overlay->callBackHeart(nullptr);
  // The refused tap must not use up the heart, so the button still works once the popup has gone.
  EXPECT_FALSE(overlay->alreadyGive);
  EXPECT_FALSE(popPlayed());
  EXPECT_TRUE(h().logTexts().empty() || !h().logContains("alreadyGive"));
}

TEST_F(HeartRefusalTest, AHeartFromTheUploadersListShowsOnItsTileOnly) {
  Picture p;
  p.filename = "author_s.png";
  p.userid = "author";
  p.heart = 1;
  p = seed(p);
  world_cloud* world = openList<world_cloud>();
  ASSERT_TRUE(waitForPage(world));
  // The uploader has to be chosen before openUserlist(), since the new list is about that user.
  Management::sharedManagement()->selectedUserId = "author";
  world->openUserlist();
  user_cloud* user = user_cloud::shareduser_cloud();
  ASSERT_TRUE(waitForPage(user));
  ASSERT_EQ(shownTiles(user), std::vector<int>{0});
  tapTile(user, 0);
  cloud_obj_view* view = h().findFirst<cloud_obj_view>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->avatarMenu->isEnabled()) << "no second uploader's list";
  view->callbackHeart(nullptr);
  ASSERT_TRUE(pumpUntil([&] { return !view->isPopup; }));
  // Both lists show the same stored record, but only the one whose tile opened the view gets the
  // new count. The list beneath keeps the 1 it read until it loads again.
  EXPECT_EQ(user->tileHeartLabel[0]->getString(), "2");
  EXPECT_EQ(world->tileHeartLabel[0]->getString(), "1");
}

}  // namespace
