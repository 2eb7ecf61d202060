// The corner promotions: the two buttons' icons and slide, the promoted app's poster that opens
// the app on every touch not begun on its close button, and the board of more apps with its
// cross-promotion numbers; both boards take every touch while they are up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ScreenTestSupport.h"
#include "core/Management.h"
#include "core/PopupFrame.h"
#include "core/ScreenParts.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "frame/page_list.h"
#include "screens/index_page.h"
#include "screens/shop_detail.h"
#include "screens/shop_icn.h"
#include "screens/tavik_banner.h"
#include "screens/tavik_detail.h"

namespace screenstest {
namespace {

using engine::Vec2;
using ::testing::ElementsAre;

constexpr float W = 1024.f;
constexpr float H = 768.f;

// Makes a board and shows it in the running scene, so a scene must be running first. Each instance
// of the template is a plain function returning the base class, which lets boards of different
// types sit in one table as std::function<PopupFrame*()>.
template <typename Board>
PopupFrame* shownBoard() {
  Board* board = Board::create();
  board->show();
  return board;
}

class PromotionTest : public ScreenTest {
 protected:
  // A home screen whose rotation shows the given promotion (count 0 banner, 1 shop icon).
  index_page* homeWith(int countBefore) {
    Management::sharedManagement()->isFirst = false;
    Management::sharedManagement()->isOnline = true;
    Management::sharedManagement()->adVisitCount = countBefore;
    run(index_page::createScene());
    return index_page::sharedindex_page();
  }
  Vec2 iconCentre(CornerPromotion* promotion) {
    // The item's position is relative to its menu, so it goes through the menu's space to become a
    // point that can be tapped. It is read at the moment of the call: while the icon is sliding,
    // the result holds for the present frame and must not be kept for later.
    engine::Node* icon = promotion->iconItem();
    return icon->getParent()->convertToWorldSpace(icon->getPosition());
  }
  // A tap on a board button by its picture.
  void tapPicture(const std::string& picture) {
    engine::Node* sprite = h().findByPicture(picture);
    // A failed ASSERT leaves just this helper, which is why it has to return void. The calling
    // test records the failure and carries on with its next line.
    ASSERT_NE(sprite, nullptr) << picture;
    engine::Node* item = sprite->getParent();
    h().tap(item->getParent()->convertToWorldSpace(item->getPosition()));
  }
};

TEST_F(PromotionTest, TheIconWaitsASecondBelowTheEdgeThenRestsInTheCornerAt2Point2Seconds) {
  homeWith(0);
  auto* banner = h().findFirst<tavik_banner>();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(h().logContains("tavik_banner"));
  EXPECT_NE(h().findByPicture("img/moreapps/icon_1.png"), nullptr);
  EXPECT_EQ(banner->iconItem()->getParent()->getLocalZOrder(), 12);
  struct Row {
    double at;
    Vec2 centre;
  };
  // After 1 s of waiting at y -110 the icon climbs 210 in 1 s, past its resting place to 100, and
  // then settles back to 90 in 0.2 s. So 1.05 s gives -110 + 10.5 = -99.5, and 2.1 s gives 95,
  // halfway back. The climb covers 3.5 a frame, so the tolerance of 2 would show a slide that is
  // one frame late.
  const Row rows[] = {{0.95, {90.f, -110.f}}, {1.05, {90.f, -99.5f}}, {1.5, {90.f, -5.f}},
                      {2.0, {90.f, 100.f}},   {2.1, {90.f, 95.f}},    {2.25, {90.f, 90.f}},
                      {4.0, {90.f, 90.f}}};
  double elapsed = 1.0 / 60;  // the frame that ran the home screen
  for (const Row& row : rows) {
    h().stepSeconds(row.at - elapsed);
    elapsed = row.at;
    const Vec2 centre = iconCentre(banner);
    EXPECT_NEAR(centre.x, row.centre.x, 0.5) << row.at;
    EXPECT_NEAR(centre.y, row.centre.y, 2.0) << row.at;
  }
}

TEST_F(PromotionTest, TheBannerAlwaysShowsIcon1AndEachShopIconDrawsItsOwn) {
  std::set<std::string> shopIcons;
  for (int visit = 0; visit < 8; ++visit) {
    engine::Scene* scene = engine::Scene::create();
    run(scene);
    tavik_banner* banner = tavik_banner::create();
    shop_icn* shop = shop_icn::create();
    scene->addChild(banner);
    scene->addChild(shop);
    EXPECT_EQ(
        static_cast<engine::Sprite*>(banner->iconItem()->getChildren().front())->getResourceName(),
        "img/moreapps/icon_1.png");
    shopIcons.insert(
        static_cast<engine::Sprite*>(shop->iconItem()->getChildren().front())->getResourceName());
  }
  EXPECT_GT(shopIcons.size(), 1u);
  // Enough shop icons show each of the ten, and no other.
  for (int more = 0; more < 120; ++more) {
    // These icons are not added to a scene, since the picture is already chosen in create(). With
    // the 8 from the loop above that makes 128 draws. If the ten are equally likely, a given
    // picture is missed with a chance of 0.9^128, about 1 in 700,000.
    shop_icn* shop = shop_icn::create();
    ASSERT_NE(shop->iconItem(), nullptr);
    shopIcons.insert(
        static_cast<engine::Sprite*>(shop->iconItem()->getChildren().front())->getResourceName());
  }
  std::set<std::string> ten;
  for (int n = 1; n <= 10; ++n) ten.insert("img/moreapps/icon_" + std::to_string(n) + ".png");
  EXPECT_EQ(shopIcons, ten);
}

TEST_F(PromotionTest, EachBoardDarkensTheScreenAndBouncesDownFromAboveIn0Point8Seconds) {
  struct Row {
    const char* name;
    std::function<PopupFrame*()> show;
    std::function<engine::Node*(PopupFrame*)> sprite;  // the poster or the board picture
    const char* close;
  };
  const Row rows[] = {
      {"poster", shownBoard<tavik_detail>,
       [](PopupFrame* b) { return static_cast<tavik_detail*>(b)->posterSprite; },
       "img/moreapps/x.png"},
      {"more apps", shownBoard<shop_detail>,
       [](PopupFrame* b) { return static_cast<shop_detail*>(b)->boardSprite; },
       "img/shop/bt_popup_end.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    run(engine::Scene::create());
    PopupFrame* board = row.show();
    ASSERT_FALSE(board->getChildren().empty());
    auto* dark = dynamic_cast<engine::LayerColor*>(board->getChildren().front());
    ASSERT_NE(dark, nullptr) << "the first child";
    EXPECT_EQ(dark->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(dark->getOpacity(), 100);
    EXPECT_EQ(dark->getContentSize(), engine::Size(W, H));
    // Two steps up from the picture lead to the close button's menu. It hangs on the board and not
    // on the sprite that bounces in, so the button stands at (964, 708) from the start, and its z
    // of 12 keeps it over the sprite at 10.
    engine::Node* close = h().findByPicture(row.close)->getParent()->getParent();
    EXPECT_EQ(close->getParent(), board) << "on the board itself";
    EXPECT_EQ(close->getPosition(), Vec2(W - 60.f, H - 60.f));
    EXPECT_EQ(close->getLocalZOrder(), 12);
    engine::Node* sprite = row.sprite(board);
    EXPECT_EQ(sprite->getLocalZOrder(), 10);
    // Bounce-out: half the time takes it 49/64 of the way; it lands at 0.8 s.
    struct Moment {
      int frames;
      float y;
    };
    const float from = H + 768.f, to = H / 2;
    int stepped = 0;
    // The sprite drops 1152, from y 1536 to 384, in 48 frames. At frame 24 it has done 49/64 of
    // that, 882, and stands at 654. Frame 45 falls in the last small bounce, where it is about
    // 15.5 above its resting place; a plain ease-out without bounces would not pass through both
    // points. Frame 60 checks that it stays down after landing.
    for (const Moment& m :
         {Moment{0, from}, Moment{24, from + (to - from) * 49.f / 64.f},
          Moment{45, from + (to - from) * 0.98657f}, Moment{48, to}, Moment{60, to}}) {
      h().step(m.frames - stepped);
      stepped = m.frames;
      EXPECT_NEAR(sprite->getPositionY(), m.y, 0.5f) << m.frames;
      EXPECT_EQ(sprite->getPositionX(), W / 2);
    }
    board->dismiss();
  }
}

TEST_F(PromotionTest, ThePosterOpensTheAppOnEveryTouchThatDoesNotBeginOnItsClose) {
  homeWith(0);
  auto* banner = h().findFirst<tavik_banner>();
  h().stepSeconds(0.5);  // a tap during the slide opens the board as well
  h().clearAudio();
  h().tap(iconCentre(banner));
  tavik_detail* poster = h().findFirst<tavik_detail>();
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  EXPECT_EQ(poster->getParent(), poster->hostScene());
  EXPECT_EQ(poster->getLocalZOrder(), 2147483647);
  EXPECT_EQ(poster->posterSprite->getResourceName(), "img/moreapps/1500x768_0.png");
  EXPECT_GT(poster->posterSprite->getPositionY(), H + 700.f) << "it starts above the screen";
  h().stepSeconds(0.85);
  EXPECT_EQ(poster->posterSprite->getPosition(), Vec2(W / 2, H / 2));

  // Reading the calls also empties the record, so this line drops what came before and the list
  // below holds the calls of the three touches alone. For the same reason the check after the
  // close button can expect an empty list.
  javaCalls();
  h().clearAudio();
  h().tap({300.f, 300.f});
  h().tap({162.f, 349.f});  // on the home screen's draw button, under the poster
  // The begin and end points are given separately because the place where a touch begins decides
  // what it does. This one begins on the poster and is let go over the close button, so it opens
  // the app and the poster stays up.
  h().touchBegin(0, {500.f, 500.f});
  h().step();
  h().touchEnd(0, {W - 60.f, H - 60.f});  // ends on the close button: still opens
  h().step();
  EXPECT_THAT(javaCalls(), ElementsAre("trackEvent(888)", "opentavik()", "trackEvent(888)",
                                       "opentavik()", "trackEvent(888)", "opentavik()"));
  EXPECT_TRUE(effects().empty()) << "the draw button took nothing";
  EXPECT_NE(index_page::sharedindex_page(), nullptr);

  h().clearLog();
  h().tap({W - 60.f, H - 60.f});
  EXPECT_TRUE(javaCalls().empty());
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  EXPECT_EQ(h().findFirst<tavik_detail>(), nullptr);
  EXPECT_TRUE(h().logContains("tavik_detail::~tavik_detail()"));
}

TEST_F(PromotionTest, TheKoreanPosterGoesWithLanguage1Only) {
  for (int language : {1, 0, 2, 7}) {
    // The language is stored before the poster is made, as its picture depends on it. The unused
    // number 7 stands for values outside the expected ones: they get the same picture as 0 and 2.
    engine::UserDefault::getInstance()->setIntegerForKey("language", language);
    run(engine::Scene::create());
    tavik_detail* poster = tavik_detail::create();
    poster->show();
    EXPECT_EQ(poster->posterSprite->getResourceName(),
              language == 1 ? "img/moreapps/1500x768_1.png" : "img/moreapps/1500x768_0.png")
        << language;
    poster->dismiss();
  }
}

TEST_F(PromotionTest, TheBoardHandsEachIconAndBannerItsNumber) {
  homeWith(1);
  auto* shop = h().findFirst<shop_icn>();
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(h().logContains("shop_icn"));
  h().stepSeconds(2.3);
  h().tap(iconCentre(shop));
  shop_detail* board = h().findFirst<shop_detail>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->boardSprite->getResourceName(), "img/shop/shop_bg_00.png");
  h().stepSeconds(0.85);
  EXPECT_EQ(board->boardSprite->getPosition(), Vec2(W / 2, H / 2));
  const float bgW = board->boardSprite->getContentSize().width;
  for (int number = 1; number <= 10; ++number) {
    // The shop icon in the corner shows one of the same ten pictures, so a picture can be found
    // twice. The last match is the one on the board, which the check of its parents below
    // confirms.
    engine::Node* icon =
        h().findAllByPicture("img/moreapps/icon_" + std::to_string(number) + ".png").back();
    engine::Node* item = icon->getParent();
    EXPECT_EQ(item->getTag(), number);
    EXPECT_EQ(item->getParent()->getParent(), board->boardSprite);
    EXPECT_EQ(item->getParent()->getPosition(), shop_detail::iconPosition(number, bgW));
  }
  // A row holds five icons and spans 760, from 380 left of the middle to 380 right of it. Number 6
  // starts the second row, back at the left end and 170 lower. The places are relative to the
  // board picture, so its width is needed for the middle.
  EXPECT_EQ(shop_detail::iconPosition(1, bgW), Vec2(bgW / 2 - 380.f, 270.f));
  EXPECT_EQ(shop_detail::iconPosition(5, bgW), Vec2(bgW / 2 + 380.f, 270.f));
  EXPECT_EQ(shop_detail::iconPosition(6, bgW), Vec2(bgW / 2 - 380.f, 100.f));
  for (int number = 1; number <= 10; ++number) {
    engine::Node* icon =
        h().findAllByPicture("img/moreapps/icon_" + std::to_string(number) + ".png").back();
    EXPECT_EQ(icon->getParent()->getParent()->getLocalZOrder(), 12) << number;
  }
  struct Banner {
    const char* picture;
    Vec2 at;
  };
  for (const Banner& b : {Banner{"img/moreapps/big_1.png", {bgW / 2 - 260.f, 520.f}},
                          Banner{"img/moreapps/big_2.png", {bgW / 2 + 260.f, 520.f}}}) {
    SCOPED_TRACE(b.picture);
    engine::Node* item = h().findByPicture(b.picture)->getParent();
    EXPECT_FLOAT_EQ(item->getScale(), 1.65f);
    EXPECT_EQ(item->getParent()->getParent(), board->boardSprite);
    EXPECT_EQ(item->getParent()->getPosition(), b.at);
    EXPECT_EQ(item->getParent()->getLocalZOrder(), 12);
  }

  struct Row {
    const char* picture;
    std::vector<std::string> calls;
  };
  // The tracked number is 20000 plus the one handed to crosspromotion: icon 7 gives 20007 and 7,
  // and the second large banner gives 20102 and 102. The banners count from 101, which keeps them
  // apart from the icons' 1 to 10.
  const Row rows[] = {{"img/moreapps/icon_7.png", {"trackEvent(20007)", "crosspromotion(7)"}},
                      {"img/moreapps/big_1.png", {"trackEvent(20101)", "crosspromotion(101)"}},
                      {"img/moreapps/big_2.png", {"trackEvent(20102)", "crosspromotion(102)"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    javaCalls();
    h().clearAudio();
    h().clearLog();
    engine::Node* sprite = h().findAllByPicture(row.picture).back();
    engine::Node* item = sprite->getParent();
    h().tap(item->getParent()->convertToWorldSpace(item->getPosition()));
    EXPECT_EQ(javaCalls(), row.calls);
    EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
    EXPECT_NE(h().findFirst<shop_detail>(), nullptr) << "the board stays open";
  }
  // A tap anywhere else (here on the board between its buttons, over the home screen's planet)
  // is swallowed and does nothing.
  javaCalls();
  h().clearAudio();
  h().tap({512.f, 420.f});
  EXPECT_TRUE(effects().empty());
  EXPECT_TRUE(javaCalls().empty());
  EXPECT_NE(index_page::sharedindex_page(), nullptr);
  h().clearLog();
  h().clearAudio();
  tapPicture("img/shop/bt_popup_end.png");
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  EXPECT_EQ(h().findFirst<shop_detail>(), nullptr);
  EXPECT_TRUE(h().logContains("shop_detail::~shop_detail()"));
}

TEST_F(PromotionTest, ABoardStillUpWhenItsScreenLeavesByTheBackKeyGoesWithIt) {
  // The page list's back key works under a board; the board must not outlive the list.
  Management::sharedManagement()->adVisitCount = 1;  // the shop icon's turn
  run(page_list::createScene());
  auto* shop = h().findFirst<shop_icn>();
  ASSERT_NE(shop, nullptr);
  h().stepSeconds(2.3);
  h().tap(iconCentre(shop));
  shop_detail* board = h().findFirst<shop_detail>();
  ASSERT_NE(board, nullptr);
  // Ours, both: the button outlives its stage here, so only its leaving can close the board.
  board->retain();
  // The extra references keep both objects alive after the list has gone, so the checks below can
  // still read them. When the board has been closed, the test's reference is the last one and the
  // count is 1. Both are given back at the end, after the final check.
  shop->retain();
  h().sendKeyReleased(6);
  h().step();
  EXPECT_EQ(h().findFirst<page_list>(), nullptr);
  EXPECT_FALSE(shop->isRunning());
  EXPECT_EQ(board->getReferenceCount(), 1u) << "closed as its screen left";
  EXPECT_EQ(board->getParent(), nullptr);
  shop->release();
  board->release();
}

TEST_F(PromotionTest, InTheChinaMarketTheBoardHasItsOtherBackground) {
  // The setting has to be stored before the board is made, because the background is chosen from
  // it: shop_bg_02.png here, shop_bg_00.png without it. The large banners are shown in both cases.
  engine::UserDefault::getInstance()->setBoolForKey("ChinaMarket", true);
  run(engine::Scene::create());
  shop_detail* board = shop_detail::create();
  board->show();
  EXPECT_EQ(board->boardSprite->getResourceName(), "img/shop/shop_bg_02.png");
  EXPECT_NE(h().findByPicture("img/moreapps/big_2.png"), nullptr);
  board->dismiss();
}

}  // namespace
}  // namespace screenstest
