// The picture detail view and the cloud-mode overlay, shown from a list's record: the date, the
// award, the flag and face, the buttons each form has, the camera, the close refusals and the
// author button; and the record's texts and numbers kept to their ranges.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GalleryTestSupport.h"
#include "core/Management.h"
#include "core/ScrollMenu.h"
#include "core/popup_capture.h"
#include "core/popup_message.h"
#include "core/popup_prize.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/widgets/ScrollView.h"
#include "frame/page_frame.h"
#include "frame/page_ui_cloud.h"
#include "gallery/cloud_obj_view.h"
#include "gallery/my_cloud.h"
#include "gallery/user_cloud.h"
#include "gallery/world_cloud.h"

namespace {

using engine::Vec2;
using gallerytest::GalleryTest;
using gallerytest::Picture;

// The stored number reads as two-digit year, month and day, then a time of day that adds nothing
// to the label: 2105141200 is 21, 05, 14 and becomes May 14, 2021.
TEST(CloudRecordText, TheDateLabelReadsYearMonthAndDayFromTheDigits) {
  struct Row {
    std::int64_t fileDate;
    const char* text;
  };
  // Months 00 and 13 lose their name but keep the space, day and year, so the label starts with a
  // blank. 160314 shows that six digits are enough. 2612272359 is above 2147483647, so the value
  // must stay 64 bits wide from the record to the label.
  const Row rows[] = {
      {2105141200, "May 14, 2021"},
      {1612031200, "Dec 03, 2016"},
      {1712251530, "Dec 25, 2017"},
      {1701051200, "Jan 05, 2017"},
      {2612272359, "Dec 27, 2026"},  // past 32 bits
      {2100141200, " 14, 2021"},
      {2113141200, " 14, 2021"},
      {160314, "Mar 14, 2016"},
      {16031, ""},
      {0, ""},
      {-1603141200, ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CloudRecord::dateText(row.fileDate), row.text) << row.fileDate;
}

// Two readings of one text are compared. leadingNumber skips a leading space, stops at the first
// character that is no digit and saturates at 2147483647. awardNumber then keeps 0 to 10, turns a
// negative number into 0 and anything above 10 into 3, so "11" shows award 3 and "-5" shows none.
TEST(CloudRecordText, NumbersFromRecordsKeepToTheirRanges) {
  struct Award {
    const char* text;
    int leading;
    int shown;
  };
  for (const Award& a :
       {Award{"0", 0, 0}, Award{"", 0, 0}, Award{"7", 7, 7}, Award{"10", 10, 10},
        Award{"11", 11, 3}, Award{"-5", -5, 0}, Award{"3x", 3, 3}, Award{"x3", 0, 0},
        Award{" 4", 4, 4}, Award{"99999999999999", 2147483647, 3}}) {
    EXPECT_EQ(CloudRecord::leadingNumber(a.text), a.leading) << a.text;
    EXPECT_EQ(CloudRecord::awardNumber(a.text), a.shown) << a.text;
  }
  // Flags run from 0 to 99, and a number outside that range falls back to flag 0 instead of being
  // clamped to the nearer end: 100 gives 0, not 99.
  for (auto [nation, flag] : {std::pair{0, 0}, {99, 99}, {100, 0}, {-1, 0}, {42, 42}}) {
    EXPECT_EQ(CloudRecord::flagNumber(nation), flag) << nation;
  }
}

// A record's filename becomes a file name in the picture cache, so it must not name another
// directory. Separators, the two dot names, control bytes and names over 255 bytes are refused,
// while "..." and UTF-8 bytes above 0x7f pass. The row with an embedded zero byte passes its
// length 3 explicitly, since a plain literal would end at the zero.
TEST(CloudRecordText, OnlyPlainNamesKeyTheCache) {
  struct Row {
    std::string name;
    bool plain;
  };
  const Row rows[] = {{"a_s.png", true},
                      {"dev-1_160315_102030_s.png", true},
                      {std::string(255, 'n'), true},
                      {std::string(256, 'n'), false},
                      {"", false},
                      {".", false},
                      {"..", false},
                      {"...", true},
                      {"a/b", false},
                      {"a\\b", false},
                      {std::string("a\0b", 3), false},
                      {"line\nbreak", false},
                      {"del\x7f", false},
                      {"\xed\x95\x9c.png", true}};
  for (const Row& row : rows) {
    // The message gives the length, because the two long rows differ in nothing else and some
    // names hold bytes that do not print.
    EXPECT_EQ(CloudRecord::isPlainFileName(row.name), row.plain) << row.name.size();
  }
}

// A member of the wrong type does not spoil the document; it takes its default while the other
// members are still read. Here the text "5" for heart and the fraction 4.5 for nation both become
// 0, while pageIdx keeps its 3.
TEST(CloudRecordText, ADocumentReadsEachMemberWithItsTypeOrItsDefault) {
  const auto r = CloudRecord::parse(
      R"({"filename":"f.png","heart":"5","pageIdx":3,"fileDate":2612272359,"award":"",)"
      R"("nation":4.5,"week":201611,"userid":"u"})");
  // The checks below dereference the result, so an empty one has to end the test here.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->filename, "f.png");
  EXPECT_EQ(r->heart, 0) << "a text is no count";
  EXPECT_EQ(r->pageIdx, 3);
  EXPECT_EQ(r->fileDate, 2612272359);
  EXPECT_EQ(r->award, "0");
  EXPECT_EQ(r->nation, 0);
  EXPECT_EQ(r->week, "");
  EXPECT_EQ(r->fileurl, "");
  // Refusal is kept for a text that is not JSON at all, or whose root is not an object, such as an
  // array.
  EXPECT_FALSE(CloudRecord::parse("not json"));
  EXPECT_FALSE(CloudRecord::parse("[1,2]"));
}

class DetailViewTest : public GalleryTest {
 protected:
  // The view of a free drawing in the cache, opened from tile 0 of a list of `kind`.
  cloud_obj_view* openView(GalleryList::Kind kind, const std::function<void(Picture&)>& set = {}) {
    GalleryListScreen* list = openListOf(kind);
    Picture p;
    p.filename = "shown_s.png";
    // The user id agrees with the kind of list: "this-device" marks an own picture, and "author"
    // is the id that the avatar button is later expected to select.
    p.userid = kind == GalleryList::Kind::my_cloud ? "this-device" : "author";
    p.heart = 8;
    p.fileDate = 2105141200;
    p.nation = 42;
    // The caller's changes come after the defaults but before the cache file and the document are
    // made, so a changed filename reaches both.
    if (set) set(p);
    writeCachedPicture(p.filename);
    // The same record fills four tiles. Tests tap tile 0, and tile 1 is there to check that the
    // open view keeps touches from the list.
    deliver(list, {documentOf(p), documentOf(p), documentOf(p), documentOf(p)}, 4);
    pumpUntil([&] { return list->loadState == 0; });
    pumpFrames(6);
    tapTile(list, 0);
    // With the default pageIdx of 0 the tap leads to this view. OverlayTest sets a story page
    // number and ignores this return value, taking the shared overlay instead.
    return h().findFirst<cloud_obj_view>();
  }
  engine::Label* labelWithText(const std::string& text) {
    for (engine::Label* label : h().findAll<engine::Label>()) {
      if (label->getString() == text) return label;
    }
    return nullptr;
  }
};

// The view is checked in three stages: before its slide, half way through it, and at rest, where
// the layout is compared. The last part checks that it shields the list beneath and that the award
// badge opens its prize.
TEST_F(DetailViewTest, AnotherChildsPictureWithItsHeartAvatarFlagAndDate) {
  cloud_obj_view* view = openView(GalleryList::Kind::world_cloud, [](Picture& p) {
    p.profile1 = 6;  // nose 3 and mouth 4 as seeded
    p.profile4 = 9;
    p.award = "7";
  });
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getParent(), h().runningScene());
  EXPECT_EQ(view->getLocalZOrder(), 2147483647);
  EXPECT_GT(view->getPosition().y, 600.f) << "it slides in from the top";
  // Fifteen frames at 60 a second are 0.25 s. The slide starts above 600, so an even movement
  // would still be above 300 here; the upper bound of 260 therefore tells the easing curve from a
  // straight one.
  h().step(15);
  EXPECT_GT(view->getPosition().y, 100.f) << "half way through its 0.5 s bounce";
  EXPECT_LT(view->getPosition().y, 260.f);
  h().stepSeconds(0.6);
  EXPECT_EQ(view->getPosition(), Vec2(0, 0));
  EXPECT_EQ(view->bgSprite->getPosition(), Vec2(512, 384));
  EXPECT_EQ(view->bgSprite->getLocalZOrder(), 1);
  // The buttons are placed through their menus, so these checks read the parent's position. The
  // item's own position is relative to that menu.
  EXPECT_EQ(view->cameraItem->getParent()->getPosition(), Vec2(964, 60));
  EXPECT_EQ(view->heartItem->getParent()->getPosition(), Vec2(240, 60));
  EXPECT_EQ(view->avatarItem->getParent()->getPosition(), Vec2(100, 20));
  EXPECT_EQ(view->dateLabel->getFontSize(), 40);
  EXPECT_EQ(view->heartLabel->getFontSize(), 60);
  // Over the view's background, which lies at z-order 1.
  EXPECT_EQ(view->dateLabel->getLocalZOrder(), 10);
  EXPECT_EQ(view->heartLabel->getLocalZOrder(), 10);
  EXPECT_EQ(view->pictureSprite->getLocalZOrder(), 1);
  for (engine::Label* label : {view->dateLabel, view->heartLabel}) {
    EXPECT_EQ(label->getTextColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(label->getOutlineSize(), 3);
    EXPECT_EQ(label->getOutlineColor(), engine::Color4B(0, 0, 0, 255));
  }
  for (engine::Sprite* part : {view->eyeSprite, view->noseSprite, view->mouthSprite,
                               view->faceSprite}) {
    EXPECT_EQ(part->getPosition(), Vec2(100, 110));
  }
  EXPECT_EQ(view->pictureSprite->getResourceName(), tempPath("shown_s.png"));
  EXPECT_EQ(view->pictureSprite->getPosition(), Vec2(512, 414));
  EXPECT_FLOAT_EQ(view->pictureSprite->getScale(), 2.0f);
  EXPECT_EQ(view->dateLabel->getString(), "May 14, 2021");
  EXPECT_EQ(view->dateLabel->getPosition(), Vec2(584, 58));
  EXPECT_EQ(view->heartLabel->getString(), "8");
  EXPECT_FLOAT_EQ(view->heartItem->getScale(), 0.7f);
  // The close and heart menus lie above every popup.
  EXPECT_EQ(view->closeItem->getParent()->getGlobalZOrder(), 2147483648.0f);
  // Global z-order is a float, which cannot hold 2147483647; the nearest value is 2147483648. That
  // is why this number differs by one from the integer local z-order above.
  EXPECT_EQ(view->heartItem->getParent()->getGlobalZOrder(), 2147483648.0f);
  EXPECT_EQ(view->closeItem->getParent()->getPosition(), Vec2(70, 713));
  EXPECT_EQ(view->awardNumber, 7);
  // An award of 0 leaves awardItem null, so it is asserted before its parent is read.
  ASSERT_NE(view->awardItem, nullptr);
  EXPECT_EQ(view->awardItem->getParent()->getPosition(), Vec2(200, 673));
  EXPECT_NE(h().findByPicture("img/award/prize1_7.png"), nullptr);
  // profile1 to profile4 choose eyes, nose, mouth and face in that order, here 6, 3, 4 and 9.
  EXPECT_EQ(view->eyeSprite->getResourceName(), "eye6.png");
  EXPECT_EQ(view->noseSprite->getResourceName(), "nose3.png");
  EXPECT_EQ(view->mouthSprite->getResourceName(), "mouth4.png");
  EXPECT_EQ(view->faceSprite->getResourceName(), "face9.png");
  EXPECT_EQ(view->faceSprite->getLocalZOrder(), 9);
  engine::Sprite* flag = nullptr;  // the view's flag, on the avatar button (not a tile's)
  for (engine::Sprite* sprite : h().findAllByFrameName("icon_flag_42.png")) {
    if (sprite->getParent() == view->avatarItem) flag = sprite;
  }
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->getPosition(), Vec2(view->avatarItem->getContentSize().width / 2 + 5, 62));
  EXPECT_EQ(flag->getLocalZOrder(), 10);
  EXPECT_EQ(view->trashItem, nullptr);
  // The view takes every touch: a tap where a tile of the list lies opens nothing more.
  GalleryListScreen* list = world_cloud::sharedworld_cloud();
  // The tile's position is relative to its parent, while a tap takes screen coordinates.
  const Vec2 tile = list->tileButton[1]->getParent()->convertToWorldSpace(
      list->tileButton[1]->getPosition());
  h().clearAudio();
  h().tap(tile);
  EXPECT_TRUE(h().audioCalls().empty());
  EXPECT_EQ(h().findAll<cloud_obj_view>().size(), 1u);
  view->awardItem->activate();
  EXPECT_TRUE(popPlayed());
  EXPECT_NE(h().findByPicture("img/award/Award7_0.png"), nullptr);
}

// Z-order numbers alone do not prove what is seen, so this test renders the scene and compares
// pixels. The 0.6 s wait brings the view to rest before the question opens, and the 0.4 s wait
// gives the question time to appear.
TEST_F(DetailViewTest, TheCloseAndHeartButtonsShowAboveAQuestionsDimmedScreen) {
  cloud_obj_view* view = openView(GalleryList::Kind::my_cloud);
  ASSERT_NE(view, nullptr);
  h().stepSeconds(0.6);
  view->callbackDelete(nullptr);  // the question dims the whole screen
  ASSERT_NE(h().findFirst<popup_message>(), nullptr);
  h().stepSeconds(0.4);
  // The surface has the size of the scene, so a world point can be used directly as a pixel
  // position.
  engine::RenderSurface screen(1024, 768);
  engine::Renderer::renderScene(h().runningScene(), screen);
  auto* close = static_cast<engine::Sprite*>(view->closeItem->getNormalImage());
  auto* camera = static_cast<engine::Sprite*>(view->cameraItem->getNormalImage());
  // The picture's own pixel at a point, against the screen there.
  auto shows = [&](engine::Sprite* sprite, const Vec2& local) {
    const engine::Rect& rect = sprite->getTextureRect();
    // Texture rows count from the top and local y from the bottom, hence the subtraction: in a
    // picture 100 high, local y 45 is row 55. Adding the rectangle's origin keeps this right for a
    // picture within a larger sheet.
    const engine::Color4B want = sprite->getTexture()->getPixel(
        static_cast<int>(rect.origin.x + local.x),
        static_cast<int>(rect.origin.y + rect.size.height - local.y));
    const Vec2 at = sprite->convertToWorldSpace(local);
    const engine::Color4B seen = screen.getPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    // A difference of up to 6 per channel is accepted. Alpha is not compared, so the sample point
    // must lie on an opaque part of the picture; elsewhere the scene behind it would be read.
    return std::abs(seen.r - want.r) <= 6 && std::abs(seen.g - want.g) <= 6 &&
           std::abs(seen.b - want.b) <= 6;
  };
  EXPECT_TRUE(shows(close, Vec2(10, 45)));
  // This is the control for the check above: if nothing were dimmed, the close button would match
  // its picture just as well and the test would prove nothing.
  EXPECT_FALSE(shows(camera, Vec2(10, 50))) << "the camera button lies under the dimming";
  view->popup_message_onClickCancel(h().findFirst<popup_message>(), 0);
}

// The view must apply the same fallbacks as CloudRecord: award "11" becomes 3 for both the badge
// and the prize it opens, and nation 100 becomes flag 0.
TEST_F(DetailViewTest, AwardAndFlagOutsideTheirRanges) {
  cloud_obj_view* view = openView(GalleryList::Kind::award_cloud, [](Picture& p) {
    p.award = "11";
    p.nation = 100;
  });
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->awardNumber, 3);
  EXPECT_NE(h().findByPicture("img/award/prize1_3.png"), nullptr);
  EXPECT_NE(h().findByFrameName("icon_flag_0.png"), nullptr);
  view->awardItem->activate();
  EXPECT_NE(h().findByPicture("img/award/Award3_0.png"), nullptr);
  for (popup_prize* prize : h().findAll<popup_prize>()) prize->dismiss();

  view->dismiss();
  // Award "0" means no award, so the view makes no badge item, and code using awardItem has to
  // allow for null.
  view = openView(GalleryList::Kind::award_cloud, [](Picture& p) { p.award = "0"; });
  EXPECT_EQ(view->awardItem, nullptr);
}

TEST_F(DetailViewTest, AnOwnPictureHasTheTrashButtonAndNoHeart) {
  cloud_obj_view* view = openView(GalleryList::Kind::my_cloud);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isOwnPicture, 1);
  ASSERT_NE(view->trashItem, nullptr);
  // The trash mirrors the close button across the 1024-wide screen: 1024 - 70 = 954, at the same
  // height.
  EXPECT_EQ(view->trashItem->getParent()->getPosition(), Vec2(954, 713));
  // In an own view the heart, its count and the uploader's avatar parts stay null rather than
  // hidden, so code that walks the controls must check them first.
  EXPECT_EQ(view->heartItem, nullptr);
  EXPECT_EQ(view->heartLabel, nullptr);
  EXPECT_EQ(view->avatarItem, nullptr);
  EXPECT_EQ(view->faceSprite, nullptr);
}

TEST_F(DetailViewTest, AnOwnViewWithoutItsListOrItsFileShowsTheBlankPictureAndNoButton) {
  // An empty scene means that no my_cloud list exists, which is the condition that withholds the
  // trash button.
  h().runScene(engine::Scene::create());
  cloud_obj_view* view = cloud_obj_view::create();
  ASSERT_NE(view, nullptr);
  // The fields are filled before show(), which chooses the picture and the buttons from them. This
  // name has no file in the cache, so the blank picture takes its place.
  view->filename = "never_fetched_s.png";
  view->userid = "this-device";
  view->fileDate = 2105141200;
  view->isOwnPicture = 1;
  view->show();
  EXPECT_EQ(view->pictureSprite->getResourceName(), "img/dummy/blank.png");
  EXPECT_EQ(view->pictureSprite->getPosition(), Vec2(512, 414));
  EXPECT_FLOAT_EQ(view->pictureSprite->getScale(), 2.0f);
  EXPECT_EQ(view->trashItem, nullptr) << "no own-pictures list to take the tile from";
  EXPECT_EQ(view->heartItem, nullptr);
  EXPECT_EQ(h().findByPicture("img/btn/btn_trash.png"), nullptr);
  view->dismiss();
}

TEST_F(DetailViewTest, TheCameraHidesTheControlsForThePictureAndShowsThemAgain) {
  // The award gives this view a badge. With "0" awardItem would be null, and the loops below call
  // isVisible() on it.
  cloud_obj_view* view = openView(GalleryList::Kind::my_cloud, [](Picture& p) { p.award = "2"; });
  ASSERT_NE(view, nullptr);
  h().stepSeconds(0.6);
  h().clearAudio();
  view->callbackCamera(view->cameraItem);
  EXPECT_EQ(countPlayed("playEffect(snd/page_9/camera_2.mp3,false,1,0,1)"), 1);
  const std::vector<engine::Node*> controls = {view->cameraItem, view->closeItem, view->dateLabel,
                                               view->awardItem, view->trashItem};
  // The controls vanish within the callback itself, but the picture is taken during the next
  // frame. They must stay hidden until then and return afterwards, or they would appear in the
  // snapshot.
  for (engine::Node* hidden : controls) EXPECT_FALSE(hidden->isVisible());
  h().step();
  for (engine::Node* shown : controls) EXPECT_TRUE(shown->isVisible());
  // 15 March 2016, 10:20:30 by the harness clock.
  EXPECT_TRUE(std::filesystem::exists(tempPath("VumboBox_02016315102030.png")));
  popup_capture* capture = h().findFirst<popup_capture>();
  ASSERT_NE(capture, nullptr);
  // After a leading 0 the name holds year, month, day and time: 2016, 3, 15, 102030. The month is
  // not padded to two digits.
  EXPECT_EQ(capture->imagePath, tempPath("VumboBox_02016315102030.png"));
  capture->dismiss();

  // Another child's picture: the heart and its count leave the snapshot, the uploader's face,
  // flag and cover button stay in it.
  view->dismiss();
  // searches keeps growing over the whole test, so it is emptied here to hold just what the next
  // list sends.
  searches.clear();
  view = openView(GalleryList::Kind::world_cloud);
  ASSERT_NE(view, nullptr);
  h().stepSeconds(0.6);
  view->callbackCamera(view->cameraItem);
  EXPECT_FALSE(view->heartItem->isVisible());
  EXPECT_FALSE(view->heartLabel->isVisible());
  for (engine::Node* kept :
       std::vector<engine::Node*>{view->faceSprite, view->eyeSprite, view->noseSprite,
                                  view->mouthSprite, view->avatarItem}) {
    EXPECT_TRUE(kept->isVisible());
  }
  h().step();
  EXPECT_TRUE(view->heartItem->isVisible());
  EXPECT_TRUE(view->heartLabel->isVisible());
  for (popup_capture* popup : h().findAll<popup_capture>()) popup->dismiss();
}

TEST_F(DetailViewTest, TheCloseWaitsForARunningExchange) {
  cloud_obj_view* view = openView(GalleryList::Kind::world_cloud);
  ASSERT_NE(view, nullptr);
  // isPopup is the flag that blocks the close button while a question or an exchange is running. A
  // refused close is silent, so the missing sound is checked as well as the view still being
  // there.
  view->isPopup = true;
  h().clearAudio();
  view->cloud_obj_view_onClickOk(nullptr);
  EXPECT_FALSE(popPlayed());
  EXPECT_EQ(h().findFirst<cloud_obj_view>(), view);
  view->isPopup = false;
  h().clearLog();
  view->cloud_obj_view_onClickOk(nullptr);
  EXPECT_TRUE(popPlayed());
  EXPECT_EQ(h().findFirst<cloud_obj_view>(), nullptr);
  // The view leaves the stage at once, but its destructor's log line is looked for after one more
  // frame.
  h().step();
  EXPECT_TRUE(h().logContains("cloud_obj_view::~cloud_obj_view()"));
}

// Leaving the list has to work even when isPopup would refuse the close button. The view hangs on
// the running scene, so it is destroyed along with it; the destructor's log line shows that
// nothing keeps it alive.
TEST_F(DetailViewTest, TheBackKeyUnderAnOpenViewEndsTheViewWithItsList) {
  cloud_obj_view* view = openView(GalleryList::Kind::my_cloud);
  ASSERT_NE(view, nullptr);
  view->isPopup = true;  // even in the middle of an exchange
  h().clearLog();
  h().sendKeyReleased(6);
  h().stepSeconds(1.3);
  EXPECT_NE(h().findByName("home"), nullptr);
  EXPECT_TRUE(h().logContains("cloud_obj_view::~cloud_obj_view()"));
}

TEST_F(DetailViewTest, TheAvatarButtonOpensTheUploadersListAndCloses) {
  cloud_obj_view* view = openView(GalleryList::Kind::world_cloud);
  ASSERT_NE(view, nullptr);
  world_cloud* world = world_cloud::sharedworld_cloud();
  h().clearAudio();
  view->callbackuserList(view->avatarItem);
  EXPECT_TRUE(popPlayed());
  EXPECT_EQ(h().findFirst<cloud_obj_view>(), nullptr);
  user_cloud* user = user_cloud::shareduser_cloud();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->getParent(), world);
  // The uploader's id travels to the user list through this shared field, not through the view,
  // which is already gone.
  EXPECT_EQ(Management::sharedManagement()->selectedUserId, "author");
}

TEST_F(DetailViewTest, EveryPictureAndFrameTheGalleryNamesIsThere) {
  // A picture or frame that cannot be found shows up as a log line, so the lambda searches the log
  // for these three phrases. Changing the wording of those messages would make this test pass
  // without checking anything.
  auto missing = [&] {
    std::vector<std::string> out;
    for (const std::string& line : h().logTexts()) {
      if (line.find("cannot find the picture") != std::string::npos ||
          line.find("no sprite frame") != std::string::npos ||
          line.find("unknown frame") != std::string::npos) {
        out.push_back(line);
      }
    }
    return out;
  };
  for (GalleryList::Kind kind :
       {GalleryList::Kind::world_cloud, GalleryList::Kind::award_cloud, GalleryList::Kind::my_scrap,
        GalleryList::Kind::my_cloud, GalleryList::Kind::user_cloud}) {
    // The log is emptied for each kind so that a missing picture is reported under the list that
    // asked for it.
    h().clearLog();
    searches.clear();
    Management::sharedManagement()->isOverlayOpen = false;
    if (kind == GalleryList::Kind::user_cloud) {
      // The uploader's list always lies over a list that loaded the avatar and flag sheets.
      engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
          "img/sheet/profiles_small.plist");
      engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img/sheet/flags.plist");
    }
    // Two openings per kind cover both forms: this one the detail view, and the later one, with
    // pageIdx 12, the story page with its overlay. Nation 99 is the highest flag that is kept.
    cloud_obj_view* view = openView(kind, [](Picture& p) {
      p.award = "4";
      p.profile1 = 10;
      p.profile4 = 11;
      p.nation = 99;
    });
    ASSERT_NE(view, nullptr);
    view->dismiss();
    Management::sharedManagement()->isOverlayOpen = false;
    searches.clear();
    openView(kind, [](Picture& p) {
      p.pageIdx = 12;
      p.award = "11";
    });
    EXPECT_NE(page_ui_cloud::sharedpage_ui_cloud(), nullptr);
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the lines that were found.
    EXPECT_EQ(missing(), std::vector<std::string>{});
  }
}

class OverlayTest : public DetailViewTest {
 protected:
  page_ui_cloud* openOverlay(GalleryList::Kind kind, const std::function<void(Picture&)>& set) {
    openView(kind, [&](Picture& p) {
      // Page 6 is set before the caller's changes, so a test can still choose another story page.
      p.pageIdx = 6;
      if (set) set(p);
    });
    return page_ui_cloud::sharedpage_ui_cloud();
  }
};

TEST_F(OverlayTest, TheFullOverlayOfAnotherChildsPicture) {
  struct Row {
    int nation;
    const char* flag;
    const char* award;
    const char* badge;  // null: none
  };
  // The rows sit on both sides of the limits: nation 99 is kept and 100 becomes 0; award 10 is
  // kept, 11 becomes 3 and 0 shows no badge. Unlike the detail view, which takes its flag from a
  // sheet frame, the overlay loads a separate file from img/flag.
  for (const Row& row : {Row{99, "img/flag/icon_flag_99.png", "10", "img/award/prize1_10.png"},
                         Row{100, "img/flag/icon_flag_0.png", "11", "img/award/prize1_3.png"},
                         Row{5, "img/flag/icon_flag_5.png", "0", nullptr}}) {
    SCOPED_TRACE(row.nation);
    searches.clear();
    Management::sharedManagement()->isOverlayOpen = false;  // the page of the row before
    page_ui_cloud* overlay = openOverlay(GalleryList::Kind::world_cloud, [&](Picture& p) {
      p.nation = row.nation;
      p.award = row.award;
      p.fileDate = 1712251530;
      p.profile2 = 6;
    });
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->heartButton->getParent()->getPosition(), Vec2(240, 60));
    EXPECT_FLOAT_EQ(overlay->heartButton->getScale(), 0.7f);
    EXPECT_EQ(overlay->flagSprite->getPosition(),
              Vec2(overlay->authorButton->getContentSize().width / 2 + 5, 62));
    EXPECT_EQ(overlay->heartLabel->getString(), "8");
    EXPECT_EQ(overlay->heartLabel->getPosition(), Vec2(290, 60));
    EXPECT_EQ(overlay->dateLabel->getString(), "Dec 25, 2017");
    EXPECT_EQ(overlay->authorMenu->getPosition(), Vec2(100, 20));
    EXPECT_EQ(overlay->flagSprite->getResourceName(), row.flag);
    EXPECT_EQ(overlay->flagSprite->getParent(), overlay->authorButton);
    EXPECT_EQ(overlay->noseSprite->getResourceName(), "nose6.png");
    EXPECT_EQ(overlay->trashButton, nullptr);
    // A badge must be present exactly when the row names one. The check after it makes sure that
    // it is the right one.
    EXPECT_EQ(h().findByPicture("img/award/prize1_10.png") != nullptr ||
                  h().findByPicture("img/award/prize1_3.png") != nullptr,
              row.badge != nullptr);
    if (row.badge) {
      EXPECT_NE(h().findByPicture(row.badge), nullptr);
    }
    overlay->hiddenUI();
    EXPECT_FALSE(overlay->heartLabel->isVisible());
    EXPECT_FALSE(overlay->heartButton->isVisible());
    EXPECT_FALSE(overlay->dateLabel->isVisible());
    // The uploader's button stays while the heart, its count and the date are hidden, matching
    // what the detail view keeps in its snapshot.
    EXPECT_TRUE(overlay->authorButton->isVisible());
    overlay->showUI();
    EXPECT_TRUE(overlay->heartButton->isVisible());
  }
}

TEST_F(OverlayTest, TheAuthorButtonReplacesThePageByTheUploadersList) {
  // On any story page, the last ones as the first.
  for (int page : {6, 16, 17, 19}) {
    SCOPED_TRACE(page);
    searches.clear();
    Management::sharedManagement()->isOverlayOpen = false;
    page_ui_cloud* overlay =
        openOverlay(GalleryList::Kind::world_cloud, [&](Picture& p) { p.pageIdx = page; });
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(page_frame::openPage(), nullptr);
    EXPECT_EQ(page_frame::openPage()->pageNumber(), page);
    world_cloud* world = world_cloud::sharedworld_cloud();
    // The flag is asserted to be set first; otherwise finding it false below would not show that
    // leaving the page cleared it.
    ASSERT_TRUE(Management::sharedManagement()->isOverlayOpen);
    h().clearAudio();
    overlay->callbackuserList(overlay->authorButton);
    EXPECT_TRUE(popPlayed());
    // No frame is stepped after the callback: the page, its overlay and the flag must be gone, and
    // the new list in place, by the time it returns.
    EXPECT_EQ(page_frame::openPage(), nullptr);
    EXPECT_EQ(page_ui_cloud::sharedpage_ui_cloud(), nullptr);
    EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
    ASSERT_NE(user_cloud::shareduser_cloud(), nullptr);
    EXPECT_EQ(user_cloud::shareduser_cloud()->getParent(), world);
    EXPECT_FALSE(world->listScrollView->isTouchEnabled()) << "the list beneath stays still";
  }
}

TEST_F(OverlayTest, APictureFromTheUploadersListOffersNoSecondOne) {
  // The id is set before the list opens because no author button was tapped here to set it.
  Management::sharedManagement()->selectedUserId = "author";
  page_ui_cloud* overlay = openOverlay(GalleryList::Kind::user_cloud, {});
  ASSERT_NE(overlay, nullptr);
  // The author's button still exists, but its menu is disabled, so the uploader's list cannot open
  // another copy of itself on top.
  EXPECT_FALSE(overlay->authorMenu->isEnabled());
  ASSERT_NE(page_frame::openPage(), nullptr);
  EXPECT_EQ(page_frame::openPage()->getParent(), user_cloud::shareduser_cloud())
      << "the page lies in the uploader's list";
}

}  // namespace
