// The story-mode overlay: its buttons, the new-mascot notice on every third drawing, and the
// notice's language.

#include "FrameTestSupport.h"
#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "core/popup_getvumbo.h"
#include "core/popup_message.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "frame/page_list.h"
#include "frame/page_ui.h"
#include "frame/page_ui_cloud.h"

namespace {

using frametest::FrameTest;

// Each row pairs a value stored under "draw" before the page opens with whether the notice is
// expected for it.
struct NoticeRow {
  int draw;
  bool due;
};

class PageUiNoticeTest : public FrameTest, public ::testing::WithParamInterface<NoticeRow> {};

// The counter has to be stored before the page opens. The two time steps bracket the delay:
// nothing may show at 2.3 s, even for a row that is due, and by 2.6 s the popup is either there or
// not coming.
TEST_P(PageUiNoticeTest, NoticeComesAfterTheDelayOnEveryThirdDrawing) {
  engine::UserDefault::getInstance()->setIntegerForKey("draw", GetParam().draw);
  ASSERT_NE(openStoryPage(9), nullptr);
  h().stepSeconds(2.3);
  EXPECT_EQ(h().findFirst<popup_getvumbo>(), nullptr);
  h().stepSeconds(0.3);
  EXPECT_EQ(h().findFirst<popup_getvumbo>() != nullptr, GetParam().due);
  // The bare rule is checked against the same row, so the static function and the popup that
  // really appears cannot drift apart.
  EXPECT_EQ(page_ui::isNoticeDue(GetParam().draw), GetParam().due);
}

// A remainder of zero is not enough: 240 and 243 both divide by three, yet 243 is expected to give
// no notice, so the rule also has an upper end after 240. 241 fails on the division alone.
INSTANTIATE_TEST_SUITE_P(Draws, PageUiNoticeTest,
                         ::testing::Values(NoticeRow{0, true}, NoticeRow{3, true},
                                           NoticeRow{6, true}, NoticeRow{240, true},
                                           NoticeRow{1, false}, NoticeRow{2, false},
                                           NoticeRow{4, false}, NoticeRow{5, false},
                                           NoticeRow{241, false}, NoticeRow{243, false}));

// Languages 1 and 2 have their own text, and the other values tried here, 0, 3 and 7, fall back to
// English. The counter is set to 3 on each pass so that the notice is due, and 2.6 s is past its
// delay.
TEST_F(FrameTest, NoticeTextFollowsTheLanguage) {
  struct Row {
    int language;
    const char* text;
  };
  for (const Row& row : {Row{1, "새로운 붐보가 별에 찾아 왔어요!"}, Row{2, "新一代文宝来星球了!"},
                         Row{0, "Oh! New Vumbo is coming!"}, Row{3, "Oh! New Vumbo is coming!"},
                         Row{7, "Oh! New Vumbo is coming!"}}) {
    engine::UserDefault::getInstance()->setIntegerForKey("language", row.language);
    engine::UserDefault::getInstance()->setIntegerForKey("draw", 3);
    openStoryPage(2);
    h().stepSeconds(2.6);
    auto* popup = h().findFirst<popup_getvumbo>();
    ASSERT_NE(popup, nullptr) << row.language;
    EXPECT_EQ(popup->text, row.text);
    // Leaving the scene ends this row's page and popup, so the next search cannot find the old
    // notice with the old text.
    leaveScene();
  }
}

// The page leaves at 1.0 s, before the notice is due. The further 3.0 s run well past the moment
// it would have come, so a timer that outlived the page would show up here.
TEST_F(FrameTest, NoNoticeOnceThePageHasLeft) {
  engine::UserDefault::getInstance()->setIntegerForKey("draw", 3);
  openStoryPage(9);
  h().stepSeconds(1.0);
  leaveScene();
  h().stepSeconds(3.0);
  EXPECT_EQ(h().findFirst<popup_getvumbo>(), nullptr);
}

TEST_F(FrameTest, OverlayButtonsSitInTheTopCorners) {
  page_frame* page = openStoryPage(3);
  ASSERT_NE(page, nullptr);
  page_ui* ui = page->pageUi;
  ASSERT_NE(ui, nullptr);
  const float W = ui->visibleSize.width;
  const float H = ui->visibleSize.height;
  ASSERT_NE(ui->backItem, nullptr);
  ASSERT_NE(ui->albumItem, nullptr);
  // The position and the z-order belong to the item's parent, so they are read there and not on
  // the item. The two buttons differ by two points in height: 53 below the top for back, 55 for
  // the album.
  EXPECT_EQ(ui->backItem->getParent()->getPosition(), engine::Vec2(70.f, H - 53.f));
  EXPECT_EQ(ui->albumItem->getParent()->getPosition(), engine::Vec2(W - 70.f, H - 55.f));
  EXPECT_EQ(ui->backItem->getParent()->getLocalZOrder(), 12);
  EXPECT_EQ(ui->albumItem->getParent()->getLocalZOrder(), 12);
  EXPECT_TRUE(h().logContains("page_ui::onEnter()"));
}

TEST_F(FrameTest, OverlayBackGoesToThePageListAndTheAlbumToTheOwnPictures) {
  // A plain layer named "my_cloud" takes the place of the gallery behind the route, so the test
  // can recognise the destination by name without building the real list.
  frametest::routeToNamedLayer(ScreenRoute::Target::my_cloud, "my_cloud");
  page_frame* page = openStoryPage(3);
  ASSERT_NE(page, nullptr);
  const float W = page->visibleSize.width;
  const float H = page->visibleSize.height;
  struct Row {
    engine::Vec2 at;
    const char* log;
    bool toPageList;  // else the own-pictures gallery
  };
  // The taps land on the centres of the two buttons. The expected log lines carry the prefix
  // page_list although the overlay's buttons are tapped.
  for (const Row& row : {Row{{W - 70.f, H - 55.f}, "page_list::callBackAlbum", false},
                         Row{{70.f, H - 53.f}, "page_list::callBackHome", true}}) {
    SCOPED_TRACE(row.log);
    h().clearAudio();
    h().clearLog();
    h().tap(row.at);
    EXPECT_TRUE(h().logContains(row.log));
    EXPECT_TRUE(played("playEffect(snd/sfx/pop_small.wav,false,1,0,1)"));
    // After 1.1 s the change of scene is over. The destination must be up, the other one absent,
    // and the old page gone from its shared pointer.
    h().stepSeconds(1.1);
    EXPECT_EQ(h().findFirst<page_list>() != nullptr, row.toPageList);
    EXPECT_EQ(h().findByName("my_cloud") != nullptr, !row.toPageList);
    EXPECT_EQ(frametest::sharedPage(3), nullptr);
    // The album tap destroyed the page, so the back row needs a new one. W and H were copied out
    // earlier and stay valid.
    if (!row.toPageList) page = openStoryPage(3);
  }
  ScreenRoute::uninstallAll();
}

TEST_F(FrameTest, OverlayAnswersCloseTheQuestionWithThePop) {
  struct Row {
    bool cloud;  // the cloud-mode overlay, else the story-mode one
    bool ok;     // the yes answer, else the no answer
  };
  for (const Row& row : {Row{false, true}, Row{false, false}, Row{true, true}, Row{true, false}}) {
    page_frame* page = row.cloud ? openCloudPage(6) : openStoryPage(6);
    ASSERT_NE(page, nullptr);
    h().step();
    // The two overlays are different classes that share only the delegate interface, so both
    // branches are cast to it to give the conditional one type.
    popup_message_Delegate* overlay = row.cloud
                                          ? static_cast<popup_message_Delegate*>(page->pageUiCloud)
                                          : static_cast<popup_message_Delegate*>(page->pageUi);
    ASSERT_NE(overlay, nullptr) << row.cloud;
    popup_message* question = popup_message::create();
    ASSERT_NE(question, nullptr);
    question->setDelegate(overlay);
    question->show();
    ASSERT_NE(h().findFirst<popup_message>(), nullptr);
    // Cleared after the question is shown, so that the comparison below, which demands exactly one
    // sound, counts only what the answer plays.
    h().clearAudio();
    if (row.ok) {
      // The answer is handed straight to the delegate, without a tap on the popup's own button.
      // Closing the question is therefore the overlay's work.
      overlay->popup_message_onClickOk(question, 0);
    } else {
      overlay->popup_message_onClickCancel(question, 0);
    }
    EXPECT_EQ(audio(), std::vector<std::string>{"playEffect(snd/sfx/pop_small.wav,false,1,0,1)"})
        << row.cloud << row.ok;
    EXPECT_EQ(h().findFirst<popup_message>(), nullptr) << row.cloud << row.ok;
    leaveScene();
  }
}

// Both the scene and the page are compared by pointer, so leaving and coming back to an equal page
// would fail too. Three frames give a scene change time to begin.
TEST_F(FrameTest, BackKeyDoesNothingOnAStoryPage) {
  page_frame* page = openStoryPage(3);
  ASSERT_NE(page, nullptr);
  engine::Scene* scene = h().runningScene();
  h().sendKey(6);
  h().step(3);
  EXPECT_EQ(h().runningScene(), scene);
  EXPECT_EQ(frametest::sharedPage(3), page);
}

}  // namespace
