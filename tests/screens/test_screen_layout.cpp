// What each screen shows where it lays its elements out, on a headless screenshot: the logo
// whole, the title scene, the home screen and its corner promotions with their boards, the
// avatar editor (every part in its own tap band, so each tap changes what is seen there), my
// planet with its stage, creatures and avatar, and the corner for parents. Each row samples
// points where the element stands (away from the middle, where a placeholder has its caption)
// and asks that its own picture shows there, uncovered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "ScreenTestSupport.h"
#include "core/Management.h"
#include "core/logo.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "screens/index_page.h"
#include "screens/intro.h"
#include "screens/myPlanet.h"
#include "screens/parents.h"
#include "screens/profile.h"
#include "screens/shop_detail.h"
#include "screens/tavik_detail.h"

namespace screenstest {
namespace {

using engine::Vec2;
using layouttest::shows;
using layouttest::showsWhole;

constexpr float W = 1024.f, H = 768.f;

class ScreenLayoutTest : public ScreenTest {
 protected:
  // The sprite of `path` (inside `within` when given).
  engine::Sprite* picture(const std::string& path, engine::Node* within = nullptr) {
    for (engine::Node* node : h().findAllByPicture(path)) {
      for (engine::Node* up = node; up; up = up->getParent()) {
        if (!within || up == within) return dynamic_cast<engine::Sprite*>(node);
      }
    }
    return nullptr;
  }
  // Every row: the picture, the screen points where it must show.
  struct Row {
    std::string picture;
    std::vector<Vec2> at;
  };
  void expectShows(const std::vector<Row>& rows, engine::Node* within = nullptr) {
    auto screen = layouttest::screenshot(h().runningScene());
    for (const Row& row : rows) {
      engine::Sprite* sprite = picture(row.picture, within);
      ASSERT_NE(sprite, nullptr) << row.picture;
      for (const Vec2& at : row.at) EXPECT_TRUE(shows(*screen, sprite, at)) << row.picture;
    }
  }
  void storeAvatar() {
    auto* s = engine::UserDefault::getInstance();
    for (int i = 1; i <= 4; ++i) s->setIntegerForKey("profile" + std::to_string(i), i + 2);
  }
};

TEST_F(ScreenLayoutTest, TheLogoShowsWholeWhereTheAnimationStands) {
  run(logo::createScene());
  h().stepSeconds(0.5);
  auto screen = layouttest::screenshot(h().runningScene());
  // The animation's picture, placed as the animation draws it: its top-left corner at
  // (W/2 - 700, 768).
  engine::Sprite* movie = engine::Sprite::create("lwf/quindlemar_logo_line/quindlemar_logo_line.png");
  ASSERT_NE(movie, nullptr);
  movie->setAnchorPoint(Vec2(0.f, 1.f));
  movie->setPosition(Vec2(W / 2 - 700.f, 768.f));
  // The logo in its middle: every corner of it and its centre are on the screen and show.
  for (const Vec2& at : {Vec2(W / 2 - 295.f, 530.f), Vec2(W / 2 + 295.f, 530.f),
                         Vec2(W / 2 - 295.f, 238.f), Vec2(W / 2 + 295.f, 238.f),
                         Vec2(W / 2, 384.f)}) {
    EXPECT_TRUE(shows(*screen, movie, at));
  }
  EXPECT_TRUE(layouttest::showsColour(*screen, Vec2(40.f, 700.f), {255, 255, 255}))
      << "white around the logo";
}

TEST_F(ScreenLayoutTest, TheTitleSceneShowsItsBackgroundMascotAndTitle) {
  run(intro::createScene());
  h().stepSeconds(0.3);
  intro* title = h().findFirst<intro>();
  ASSERT_NE(title, nullptr);
  title->showTitle();
  h().stepSeconds(0.6);
  expectShows({{"img/intro/intro_bg.png", {{60.f, 300.f}, {W - 60.f, 600.f}}},
               {"img/intro/intro_title.png", {{W / 2 - 300.f, H / 2 + 250.f}, {W / 2, H / 2 + 360.f}}},
               {"img/intro/intro_ani1.png", {{W / 2 + 60.f, H / 2 - 110.f}, {W / 2 - 80.f, H / 2 - 160.f}}}});
  auto screen = layouttest::screenshot(h().runningScene());
  EXPECT_TRUE(showsWhole(*screen, picture("img/intro/intro_ani1.png")));
  EXPECT_TRUE(showsWhole(*screen, picture("img/intro/intro_title.png")));
}

TEST_F(ScreenLayoutTest, TheHomeScreenShowsItsButtonsThePlanetAndTheCornerTab) {
  Management::sharedManagement()->isFirst = true;
  run(index_page::createScene());
  h().stepSeconds(0.5);  // before the offline notice
  index_page* home = index_page::sharedindex_page();
  ASSERT_NE(home, nullptr);
  expectShows({
      {"img/index/intro_bg.png", {{40.f, 300.f}, {W - 40.f, 300.f}, {W / 2, H - 60.f}}},
      {"img/myplanet/space.png", {{W / 2 - 190.f, H / 2 + 130.f}}},  // through the window
      {"img/index/btn_draw.png", {{W / 2 - 350.f, H / 2 - 110.f}, {W / 2 - 440.f, H / 2 + 60.f}}},
      {"img/index/btn_share.png", {{W / 2 + 350.f, H / 2 - 110.f}, {W / 2 + 440.f, H / 2 + 60.f}}},
      {"img/index/btn_edit.png", {{W / 2 + 165.f, H / 2 - 220.f}}},
      {"img/award/mainprize.png", {{W - 60.f, H - 130.f}}},
      {"img/btn/btn_forparents.png", {{W - 200.f, 25.f}}},
      {"img/btn/btn_wife_uncnt.png", {{35.f, H - 80.f}}},
  });
  auto screen = layouttest::screenshot(h().runningScene());
  // The planet's corner, outside the skeleton's round picture.
  EXPECT_TRUE(shows(*screen, home->planetSprite, Vec2(W / 2 + 160.f, H / 2 - 60.f + 150.f)));
}

TEST_F(ScreenLayoutTest, TheCornerPromotionsAndTheirBoardsShowEveryButton) {
  Management::sharedManagement()->isFirst = false;
  Management::sharedManagement()->adVisitCount = 0;  // this visit shows the app banner
  run(index_page::createScene());
  h().stepSeconds(2.3);
  expectShows({{"img/moreapps/icon_1.png", {{90.f, 40.f}, {30.f, 30.f}, {150.f, 150.f}}}});

  tavik_detail* poster = tavik_detail::create();
  ASSERT_NE(poster, nullptr);
  poster->show();
  h().stepSeconds(1.0);
  expectShows({{"img/moreapps/1500x768_0.png", {{W / 2, H / 2 - 200.f}, {100.f, 600.f}}},
               {"img/moreapps/x.png", {{W - 90.f, H - 90.f}}}});
  poster->dismiss();

  shop_detail* board = shop_detail::create();
  ASSERT_NE(board, nullptr);
  board->show();
  h().stepSeconds(1.0);
  // The 1000 x 680 board is centred, so its lower-left corner stands at (12, 44).
  const Vec2 corner(W / 2 - 500.f, H / 2 - 340.f);
  std::vector<Row> rows = {{"img/shop/shop_bg_00.png", {corner + Vec2(500.f, 400.f)}},
                           {"img/shop/bt_popup_end.png", {{W - 90.f, H - 90.f}}},
                           {"img/moreapps/big_1.png", {corner + Vec2(60.f, 440.f)}},
                           {"img/moreapps/big_2.png", {corner + Vec2(940.f, 440.f)}}};
  for (int n = 1; n <= 10; ++n) {
    const float x = 500.f - 380.f + 190.f * ((n - 1) % 5);
    rows.push_back({"img/moreapps/icon_" + std::to_string(n) + ".png",
                    {corner + Vec2(x - 50.f, n <= 5 ? 210.f : 40.f)}});
  }
  expectShows(rows, board);
  board->dismiss();
}

TEST_F(ScreenLayoutTest, TheAvatarEditorShowsEveryPartInItsOwnBand) {
  storeAvatar();
  run(profile::createScene());
  profile* editor = profile::sharedprofile();
  ASSERT_NE(editor, nullptr);
  auto screen = layouttest::screenshot(h().runningScene());
  // The parts share the centre (w/2, 366); each shows in the band its taps advance.
  EXPECT_TRUE(shows(*screen, editor->faceSprite, Vec2(W / 2 - 200.f, 560.f)));
  EXPECT_TRUE(shows(*screen, editor->faceSprite, Vec2(W / 2 + 200.f, 200.f)));
  EXPECT_TRUE(shows(*screen, editor->eyeSprite, Vec2(W / 2 - 120.f, 420.f)));
  EXPECT_TRUE(shows(*screen, editor->noseSprite, Vec2(W / 2, 325.f)));
  EXPECT_TRUE(shows(*screen, editor->mouthSprite, Vec2(W / 2 + 100.f, 215.f)));
  expectShows({{"img/profile/bg1.png", {{60.f, 700.f}, {W - 60.f, 60.f}}},
               {"img/profile/line.png", {{W / 2 - 245.f, H / 2}, {W / 2 + 245.f, H / 2}}},
               {"img/profile/btn_check.png", {{W / 2 + 310.f, H / 2 - 10.f}}},
               {"img/profile/btn_random.png", {{W / 2 + 240.f, H / 2 - 270.f}}}});
}

TEST_F(ScreenLayoutTest, EachAvatarBandTapChangesWhatTheBandShowsAndNothingElse) {
  storeAvatar();
  run(profile::createScene());
  ASSERT_NE(profile::sharedprofile(), nullptr);
  struct Band {
    const char* part;
    float low, high;  // the band's y bounds
  };
  const Band bands[] = {{"face", 480.f, 650.f}, {"eye", 360.f, 480.f}, {"nose", 290.f, 360.f},
                        {"mouth", 100.f, 290.f}};
  auto region = [](const Band& b) {
    return engine::Rect(W / 2 - 249.f, b.low + 1.f, 498.f, b.high - b.low - 2.f);
  };
  for (const Band& tapped : bands) {
    auto before = layouttest::screenshot(h().runningScene());
    h().tap(Vec2(W / 2 + 30.f, (tapped.low + tapped.high) / 2));
    h().step();
    auto after = layouttest::screenshot(h().runningScene());
    for (const Band& band : bands) {
      const int changed = layouttest::changedPixels(*before, *after, region(band));
      if (&band == &tapped) {
        EXPECT_GT(changed, 2000) << "a tap on the " << tapped.part << " band changes it";
      } else if (std::string(tapped.part) != "face") {
        // The face lies under the other parts and shows in every band; the others only in
        // their own.
        EXPECT_EQ(changed, 0) << "a tap on the " << tapped.part << " band changes the "
                              << band.part << " band";
      }
    }
  }
}

TEST_F(ScreenLayoutTest, MyPlanetShowsTheStageTheCreaturesSideBySideAndTheAvatar) {
  storeAvatar();
  engine::UserDefault::getInstance()->setIntegerForKey("draw", 75);  // stage 1, files 59 to 63
  run(myPlanet::createScene());
  h().stepSeconds(0.5);
  myPlanet* screen = h().findFirst<myPlanet>();
  ASSERT_NE(screen, nullptr);
  auto shot = layouttest::screenshot(h().runningScene());
  // The planet's centre, where the stage and every creature stand.
  const Vec2 centre(W / 2 - 100.f, H / 2 + 20.f);
  EXPECT_TRUE(shows(*shot, picture("img/myplanet/1.png"), centre + Vec2(0.f, 200.f)));
  EXPECT_TRUE(shows(*shot, picture("img/myplanet/1.png"), centre + Vec2(-200.f, -60.f)));
  for (int file = 59; file <= 63; ++file) {
    engine::Sprite* creature = picture("img/myplanet/vumbo/" + std::to_string(file) + ".png");
    ASSERT_NE(creature, nullptr) << file;
    // Inside the creature's own cell of its 5 x 5 grid (cells counted from the top-left), off
    // the caption in the cell's middle.
    const int k = (file - 1) % 25;
    const engine::Size size = creature->getContentSize();
    const Vec2 local((k % 5 + 0.25f) * size.width / 5,
                     size.height - (k / 5 + 0.25f) * size.height / 5);
    EXPECT_TRUE(shows(*shot, creature, creature->convertToWorldSpace(local))) << file;
  }
  // The avatar's parts around their shared centre (W/2 + 405, H - 210).
  const Vec2 avatar(W / 2 + 405.f, H - 210.f);
  EXPECT_TRUE(shows(*shot, screen->eyeSprite, avatar + Vec2(-30.f, 17.f)));
  EXPECT_TRUE(shows(*shot, screen->noseSprite, avatar + Vec2(-12.f, -18.f)));
  EXPECT_TRUE(shows(*shot, screen->mouthSprite, avatar + Vec2(20.f, -50.f)));
  EXPECT_TRUE(shows(*shot, screen->faceSprite, avatar + Vec2(-70.f, -60.f)));
  expectShows({{"img/myplanet/frame.png", {{300.f, 30.f}, {700.f, H - 30.f}}},
               {"img/myplanet/space.png", {{900.f, 300.f}}},
               {"img/myplanet/spaceship.png", {{W / 2 + 100.f, H / 2 - 42.f}}},
               {"img/btn/list_btn_home.png", {{35.f, H - 90.f}}}});
}

TEST_F(ScreenLayoutTest, TheCornerForParentsShowsItsPicturesAndLinks) {
  run(index_page::createScene());
  h().step();
  index_page::sharedindex_page()->callBackParents();
  h().stepSeconds(0.5);
  parents* corner = h().findFirst<parents>();
  ASSERT_NE(corner, nullptr);
  // The first view shows the content from y 3232: picture 1 (centre 3512) at 280.
  expectShows({{"img/parents/fire_parents_gb.png", {{W / 2, 700.f}}},
               {"img/btn/btn_close.png", {{35.f, H - 90.f}}},
               {"img/parents/fire_parents1_0.png", {{W / 2, 180.f}, {W / 2 - 400.f, 100.f}}}});
  corner->infoScrollView->setContentOffset(Vec2(0.f, 0.f), false);  // the bottom end
  h().step();
  expectShows({{"img/parents/fire_parents5_0.png", {{W / 2, 300.f}, {W / 2 + 400.f, 200.f}}},
               {"img/parents/parents_bt_facebook.png", {{W / 2 - 160.f, 50.f}}},
               {"img/parents/parents_bt_home.png", {{W / 2 + 40.f, 50.f}}}});
}

}  // namespace
}  // namespace screenstest
