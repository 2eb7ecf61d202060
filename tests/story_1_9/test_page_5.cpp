// Story page 5, footprints, driven through the harness: the layout, each animal's feet coming
// down and walking off with their sounds and timing, the restart with the next animal, the
// touch rules, the square pop after a restart, the page shaking under the monster, the page
// without a drawing (blank drawings, no copies), cloud mode, leaving mid-walk, and the screen.

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "StoryPageTest.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_5.h"

namespace {

// What the kinds of feet table says, as offsets from the centre of the screen.
struct KindExpect {
  const char* name;
  const char* front;
  const char* back;
  // Where the feet stand once they are down. Until then they hang 600 points higher, so the bear's
  // front foot waits 690 above the centre and stops at 90.
  engine::Vec2 frontDown, backDown;
  // Unlike the resting places above, these are in the foot's own space: each copy is a child of
  // its foot, so it comes down and walks with it and needs no movement of its own.
  engine::Vec2 frontCopyAt, backCopyAt;
  double downSeconds;     // from the tap until the feet are down (footState 1)
  const char* downSound;  // played at once when they come down, or null
  double restartSeconds;  // from the walking tap until the next animal
  // Counted from the walking tap, so the monster's 6 leave out the two stomps it makes with the
  // same sound while coming down.
  size_t footsteps;       // during the walk
  const char* footstep;
  float stride;    // each jump to the right
  int frontJumps;  // steps of the front foot in the whole walk
  bool walkEnded;  // both feet finished their steps before the restart
};

// Indexed by footKind, so the order of the rows must match the page's numbering of the animals.
// Stride times frontJumps is the whole walk of the front foot: 4 x 280 = 1120 for the bear, 7 x
// 160 = 1120 for the frog, and 4 x 330 = 1320 for the monster, which is restarted before it gets
// that far.
const KindExpect kKinds[3] = {
    {"bear",
     "img/page/page_5/page5_bear1.png",
     "img/page/page_5/page5_bear2.png",
     {-140, 90},
     {160, 120},
     {174, 137},
     {178, 160},
     1.0,
     "snd/sfx/bear.mp3",
     6.0,
     7,
     "snd/sfx/foot_bear.mp3",
     280.f,
     4,
     true},
    {"frog",
     "img/page/page_5/page5_frog1.png",
     "img/page/page_5/page5_frog2.png",
     {-140, 90},
     {160, 120},
     {137, 133},
     {138, 153},
     1.0,
     "snd/sfx/frog.mp3",
     7.4,
     7,
     "snd/sfx/foot_frog3.mp3",
     160.f,
     7,
     true},
    {"monster",
     "img/page/page_5/page5_monster1.png",
     "img/page/page_5/page5_monster2.png",
     {-140, 90},
     {160, 130},
     {209, 135},
     {221, 140},
     2.0,
     nullptr,
     13.0,
     6,
     "snd/sfx/foot_monster.mp3",
     330.f,
     4,
     false},
};

// Gives the tests points relative to the centre of the screen and a way to pick the animal, since
// a page opens with a random one. Tests that depend on one animal's timing call useKind first; the
// others wait long enough for the slowest.
class Page5Test : public frametest::StoryPageTest<page_5> {
 protected:
  Page5Test() : StoryPageTest(5) {}
  engine::Vec2 at(float dx, float dy) const { return {W() / 2.f + dx, H() / 2.f + dy}; }
  engine::Vec2 onFront() const { return at(-140.f, -70.f); }
  // The drawings are 450 points square on the screen. The back one, centred at (180, 10), reaches
  // to x 405 and y 235, while the front one ends at x 85 and y 155, so (300, 200) hits the back
  // one alone.
  engine::Vec2 onBackOnly() const { return at(300.f, 200.f); }
  // Makes `kind` the animal whose feet hang ready, as the restart before it would, and waits
  // for the drawings' pop.
  void useKind(int kind) {
    // resetGame moves on to the following kind, so the one before is set here. Adding 2 instead of
    // subtracting 1 keeps the remainder from going negative: for kind 0 this stores 2, and the
    // reset wraps round to 0.
    page_->footKind = (kind + 2) % 3;
    page_->resetGame();
    h().stepSeconds(0.7);
    // The restart plays a voice. Without this the monster's check that its tap makes no sound at
    // all would fail.
    h().clearAudio();
  }
};

TEST_F(Page5Test, BuildsTwoDrawingsAndTheFeetHangingAboveThem) {
  page_5* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->background->getResourceName(), "img/page/page_5/page5_bg2.png");
  EXPECT_EQ(page->background->getLocalZOrder(), 1);
  const std::string drawing = h().writablePath() + "my/page5_s.png";
  EXPECT_EQ(page->drawingPath, drawing);
  EXPECT_TRUE(h().logContains("file exist [" + drawing + "]"));
  struct Row {
    engine::Sprite* sprite;
    engine::Vec2 offset;
    int z;
  };
  for (const Row& row :
       {Row{page->frontDrawing, {-140.f, -70.f}, 10}, Row{page->backDrawing, {180.f, 10.f}, 5}}) {
    ASSERT_NE(row.sprite, nullptr);
    EXPECT_EQ(row.sprite->getResourceName(), drawing);
    EXPECT_EQ(row.sprite->getPosition(), at(row.offset.x, row.offset.y));
    // The drawing is scaled to 450 points a side, and the picture is 300 pixels wide: 450 / 300 =
    // 1.5.
    EXPECT_FLOAT_EQ(row.sprite->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(row.sprite->getScaleY(), 1.5f);
    EXPECT_EQ(row.sprite->getLocalZOrder(), row.z);
  }
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kKinds[kind].name);
    // Skipped just when the page happens to open with kind 0; then the feet from the opening
    // itself are checked. On later turns the previous kind is still hanging, so those feet come
    // from a restart.
    if (page->footKind != kind) useKind(kind);
    const KindExpect& k = kKinds[kind];
    EXPECT_EQ(page->footState, page_5::kFeetUp);
    ASSERT_NE(page->frontFoot, nullptr);
    ASSERT_NE(page->backFoot, nullptr);
    EXPECT_EQ(page->frontFoot->getResourceName(), k.front);
    EXPECT_EQ(page->backFoot->getResourceName(), k.back);
    EXPECT_EQ(page->frontFoot->getPosition(), at(k.frontDown.x, k.frontDown.y + 600.f));
    EXPECT_EQ(page->backFoot->getPosition(), at(k.backDown.x, k.backDown.y + 600.f));
    EXPECT_EQ(page->frontFoot->getLocalZOrder(), 6);
    // The same z as the background, so the back foot relies on the order of drawing among equals
    // to show in front of it. The screenshot test at the end looks at a point of this foot for
    // that reason.
    EXPECT_EQ(page->backFoot->getLocalZOrder(), 1);
    for (auto [copy, foot, where] : {std::tuple{page->frontCopy, page->frontFoot, k.frontCopyAt},
                                     std::tuple{page->backCopy, page->backFoot, k.backCopyAt}}) {
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->getParent(), foot);
      EXPECT_EQ(copy->getResourceName(), drawing);
      EXPECT_EQ(copy->getPosition(), where);
      EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
      EXPECT_FALSE(copy->isVisible());
    }
  }
}

TEST_F(Page5Test, EachAnimalComesDownWalksOffAndTheNextOneHangsReady) {
  for (int kind = 0; kind < 3; ++kind) {
    const KindExpect& k = kKinds[kind];
    SCOPED_TRACE(k.name);
    page_5* page = open();
    useKind(kind);
    // These two pointers hold until the restart, which replaces the feet. The rows after it
    // therefore go through the page's fields or search by picture.
    engine::Sprite* front = page->frontFoot;
    engine::Sprite* back = page->backFoot;
    // The monster stomps 0.5 s and 2 s after the tap; the other two come down without footsteps.
    const size_t stomps = kind == page_5::kMonster ? 2 : 0;
    runTimeline({
        {0.0, "a tap on the front drawing brings the feet down", [&] { h().tap(onFront()); },
         [&] {
           EXPECT_EQ(page->footState, page_5::kBusy);
           EXPECT_EQ(k.downSound ? played(oneShot(k.downSound)) : audio().empty(), true);
           EXPECT_LT(front->getPositionY(), at(0, k.frontDown.y + 600.f).y);
           // The feet come down one after the other: in the frame of the tap the front one has
           // already moved while the back one still hangs at its full height.
           EXPECT_EQ(back->getPosition(), at(k.backDown.x, k.backDown.y + 600.f));
         }},
        {0.3, "a tap while they come down does nothing", [&] { h().tap(onFront()); },
         [&] { EXPECT_EQ(page->footState, page_5::kBusy); }},
        {k.downSeconds - 0.1,
         "not down yet",
         {},
         [&] {
           EXPECT_EQ(page->footState, page_5::kBusy);
           EXPECT_TRUE(page->frontDrawing->isVisible());
           // Half the stomps, rounded up: at 1.9 s the monster has made the first of its two, and
           // for the bear and the frog the sum stays 0.
           EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), stomps / 2 + stomps % 2);
         }},
        {k.downSeconds + 0.1,
         "down: the copies show in the feet",
         {},
         [&] {
           EXPECT_EQ(page->footState, page_5::kFeetDown);
           EXPECT_EQ(front->getPosition(), at(k.frontDown.x, k.frontDown.y));
           EXPECT_EQ(back->getPosition(), at(k.backDown.x, k.backDown.y));
           EXPECT_FALSE(page->frontDrawing->isVisible());
           EXPECT_FALSE(page->backDrawing->isVisible());
           EXPECT_TRUE(page->frontCopy->isVisible());
           EXPECT_TRUE(page->backCopy->isVisible());
           EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), stomps);
         }},
        {k.downSeconds + 0.3, "a tap beside the drawings does nothing",
         [&] {
           // The counts further down start here. Without the clearing, the monster's two stomps on
           // the way down would add to its six walking steps and give 8.
           h().clearAudio();
           // The front drawing's left edge is at -140 - 225 = -365, so -450 misses both drawings.
           h().tap(at(-450.f, 0.f));
         },
         [&] { EXPECT_EQ(page->footState, page_5::kFeetDown); }},
        {k.downSeconds + 0.5, "a tap where the hidden back drawing stands starts the walk",
         [&] { h().tap(onBackOnly()); }, [&] { EXPECT_EQ(page->footState, page_5::kBusy); }},
        {k.downSeconds + 0.5 + k.restartSeconds - 0.1,
         "walking",
         {},
         [&] {
           EXPECT_EQ(playedLike(oneShot(k.footstep)), k.footsteps);
           EXPECT_EQ(page->footKind, kind);
           // Measured from the resting place, just before the restart. For the bear that is 7.4 s
           // into the timeline: down at 1.0, the walking tap at 1.5, the restart due at 7.5.
           const float walked = front->getPositionX() - at(k.frontDown.x, 0).x;
           if (k.walkEnded) {
             EXPECT_FLOAT_EQ(walked, k.stride * k.frontJumps);
             EXPECT_EQ(front->getPositionY(), at(0, k.frontDown.y).y);
             EXPECT_EQ(back->getPositionX() - at(k.backDown.x, 0).x, walked);
           } else {
             // The monster's last steps are still under way.
             EXPECT_GT(walked, k.stride * (k.frontJumps - 1));
             EXPECT_LT(walked, k.stride * k.frontJumps);
             EXPECT_GT(back->getNumberOfRunningActions(), 0u);
           }
           // The sounds were cleared after the feet came down, so this is a second playing, made
           // during the walk.
           if (k.downSound) {
             EXPECT_TRUE(played(oneShot(k.downSound)));
           }
           EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 0u);
         }},
        {k.downSeconds + 0.5 + k.restartSeconds + 0.1,
         "the next animal hangs ready",
         {},
         [&] {
           EXPECT_EQ(page->footKind, (kind + 1) % 3);
           EXPECT_EQ(page->footState, page_5::kFeetUp);
           // The voice belongs to the restart: none was heard during the walk, and exactly one
           // now.
           EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
           EXPECT_TRUE(page->frontDrawing->isVisible());
           EXPECT_TRUE(page->backDrawing->isVisible());
           EXPECT_GT(page->frontDrawing->getNumberOfRunningActions(), 0u);  // popping back
           // A search by picture is enough, because the next animal uses other pictures. An old
           // foot left on the page would be found here.
           EXPECT_TRUE(h().findAllByPicture(k.front).empty());  // old feet stopped and gone
           EXPECT_EQ(page->frontFoot->getResourceName(), kKinds[(kind + 1) % 3].front);
           EXPECT_FALSE(page->frontCopy->isVisible());
         }},
        {k.downSeconds + 0.5 + k.restartSeconds + 0.8,
         "popped back",
         {},
         [&] {
           EXPECT_FLOAT_EQ(page->frontDrawing->getScaleX(), 1.5f);
           EXPECT_FLOAT_EQ(page->backDrawing->getScaleY(), 1.5f);
         }},
    });
    leaveScene();
  }
}

TEST_F(Page5Test, AnimalsFollowEachOtherFromTheRandomFirst) {
  page_5* page = open();
  std::vector<int> kinds = {page->footKind};
  for (int i = 0; i < 3; ++i) {
    h().tap(onFront());
    // The animal is unknown here, so both waits cover the slowest, the monster: 2.0 s to come down
    // and 13.0 s until its restart. A faster animal simply waits for the next tap.
    h().stepSeconds(2.2);
    h().tap(onFront());
    h().stepSeconds(13.2);
    kinds.push_back(page->footKind);
  }
  EXPECT_EQ(kinds[1], (kinds[0] + 1) % 3);
  EXPECT_EQ(kinds[2], (kinds[0] + 2) % 3);
  // Three restarts close the circle; a page that opens with 1 gives 1, 2, 0, 1.
  EXPECT_EQ(kinds[3], kinds[0]);
}

TEST_F(Page5Test, AfterARestartBothDrawingsShowTheFrontOnesWidthScale) {
  writeDrawing("wide_s.png", 300, 200);
  page_5* page = openPage(false);
  EXPECT_FLOAT_EQ(page->frontDrawing->getScaleX(), 1.5f);
  // Each side is first scaled to 450 on its own: 450 / 300 = 1.5 and 450 / 200 = 2.25, which
  // stretches the drawing into a square. The pop after a restart uses the width's scale for both,
  // so it then stands 450 x 300.
  EXPECT_FLOAT_EQ(page->frontDrawing->getScaleY(), 2.25f);
  page->resetGame();
  h().stepSeconds(0.7);
  for (engine::Sprite* d : {page->frontDrawing, page->backDrawing}) {
    EXPECT_FLOAT_EQ(d->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(d->getScaleY(), 1.5f);
  }
}

TEST_F(Page5Test, EveryMonsterFootstepShakesThePageAndPutsItBack) {
  page_5* page = open();
  useKind(page_5::kMonster);
  h().tap(onFront());
  // The stomps come 0.5 s and 2 s after the tap; the shake lasts 0.3 s.
  h().stepSeconds(0.55);
  float moved = 0.f;
  // Fifteen frames are a quarter of a second, from 0.55 s to 0.8 s, which is the rest of the first
  // shake. The largest offset is kept because a single frame may happen to sit near zero.
  for (int f = 0; f < 15; ++f) {
    h().step();
    moved = std::max(moved, page->getPosition().length());
    EXPECT_LE(std::abs(page->getPositionX()), 1.f);
    EXPECT_LE(std::abs(page->getPositionY()), 3.f);
  }
  EXPECT_GT(moved, 0.f);
  h().stepSeconds(0.2);
  // Compared exactly: a remainder from each shake would add up over the eight of them and leave
  // the page off its place.
  EXPECT_EQ(page->getPosition(), engine::Vec2(0.f, 0.f));
  // Eight in all: two coming down, six walking.
  h().stepSeconds(2.0);
  h().tap(onFront());
  h().stepSeconds(13.5);
  EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), 8u);
  EXPECT_EQ(page->getPosition(), engine::Vec2(0.f, 0.f));
}

TEST_F(Page5Test, WithoutADrawingBlankDrawingsAndEmptyFeetGoRound) {
  for (const auto& c : frametest::noDrawingCases()) {
    SCOPED_TRACE(c.note);
    page_5* page = openWithout(c);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->frontDrawing->getResourceName(), "img/dummy/blank.png");
    EXPECT_EQ(page->backDrawing->getResourceName(), "img/dummy/blank.png");
    // With no copies there is nothing to show in the feet, so the steps that follow also prove
    // that coming down, walking and restarting cope with null copies.
    EXPECT_EQ(page->frontCopy, nullptr);
    EXPECT_EQ(page->backCopy, nullptr);
    EXPECT_FALSE(h().logContains("file exist"));
    const int kind = page->footKind;
    h().tap(onFront());
    h().stepSeconds(2.2);
    // The feet are down with nothing in them, and the drawings are hidden.
    EXPECT_EQ(page->footState, page_5::kFeetDown);
    EXPECT_FALSE(page->frontDrawing->isVisible());
    h().tap(onFront());
    h().stepSeconds(13.2);
    EXPECT_EQ(page->footKind, (kind + 1) % 3);
    EXPECT_EQ(page->footState, page_5::kFeetUp);
    EXPECT_TRUE(page->frontDrawing->isVisible());
    leaveScene();
    // Done after leaving, so that the search for "file exist" in the next case sees no lines from
    // this one.
    h().clearLog();
  }
}

TEST_F(Page5Test, AnUnreadableDrawingShowsBlankAndMakesNoCopies) {
  writeBrokenDrawing();
  page_5* page = openPage(false);
  ASSERT_NE(page->frontDrawing, nullptr);
  EXPECT_EQ(page->frontDrawing->getResourceName(), "img/dummy/blank.png");
  EXPECT_EQ(page->backDrawing->getResourceName(), "img/dummy/blank.png");
  EXPECT_EQ(page->frontCopy, nullptr);
  // The page must stay playable with a file that is there but cannot be decoded, so the feet still
  // come down.
  h().tap(onFront());
  h().stepSeconds(2.2);
  EXPECT_EQ(page->footState, page_5::kFeetDown);
}

TEST_F(Page5Test, CloudModeUsesTheGalleryPictureForTheDrawingsAndTheCopies) {
  page_5* page = open(true);
  const std::string drawing = h().writablePath() + "temp/page5_s.png";
  EXPECT_EQ(page->frontDrawing->getResourceName(), drawing);
  EXPECT_EQ(page->backDrawing->getResourceName(), drawing);
  ASSERT_NE(page->frontCopy, nullptr);
  EXPECT_EQ(page->frontCopy->getResourceName(), drawing);
  h().tap(onFront());
  h().stepSeconds(2.2);
  EXPECT_TRUE(page->backCopy->isVisible());
}

TEST_F(Page5Test, LeavingWhileTheFeetMoveOrThePageShakesLeavesNothingBehind) {
  struct Row {
    const char* when;
    bool cloud;
    bool walking;
    double after;  // seconds after the tap
  };
  for (const Row& row :
       {Row{"coming down", false, false, 0.3}, Row{"shaking, above a gallery", true, false, 0.6},
        Row{"walking", false, true, 3.0}, Row{"walking, above a gallery", true, true, 10.0}}) {
    SCOPED_TRACE(row.when);
    page_5* page = open(row.cloud);
    useKind(page_5::kMonster);
    h().tap(onFront());
    if (row.walking) {
      h().stepSeconds(2.2);
      h().tap(onFront());
    }
    h().stepSeconds(row.after);
    if (row.cloud) {
      page->RemoveLayer();
      EXPECT_EQ(page_5::sharedpage_5(), nullptr);
    }
    // Fourteen seconds outlast the monster's 13 s restart, so a callback that survived the page
    // would come due within the wait.
    EXPECT_TRUE(leavesNothingBehind(14.0));
  }
}

TEST_F(Page5Test, TheScreenShowsTheDrawingsThenTheCopiesInsideTheFeet) {
  page_5* page = open();
  useKind(page_5::kBear);
  const engine::Color3B white(255, 255, 255);
  auto screen = screenshot();
  // Each point lies in one drawing alone: x -212 is left of the back one's edge at -45, and x 288
  // is right of the front one's edge at 85.
  EXPECT_TRUE(showsColour(*screen, at(-212.f, -184.f), white));  // the front drawing
  EXPECT_TRUE(showsColour(*screen, at(288.f, 166.f), white));    // the back drawing
  EXPECT_TRUE(showsPicture(*screen, page->background, engine::Vec2(251.f, 400.f)));
  // The feet hang out of sight.
  EXPECT_GE(page->frontFoot->getBoundingBox().getMinY(), H());

  h().tap(onFront());
  h().stepSeconds(1.2);
  screen = screenshot();
  // The copies stand where the drawings stood, each in front of its foot, whose leg shows above.
  EXPECT_TRUE(showsColour(*screen, at(-212.f, -184.f), white));
  EXPECT_TRUE(showsColour(*screen, at(288.f, 166.f), white));
  EXPECT_TRUE(showsPicture(*screen, page->frontFoot, engine::Vec2(40.f, 560.f)));
  EXPECT_TRUE(showsPicture(*screen, page->backFoot, engine::Vec2(290.f, 520.f)));
  const engine::Rect copy = page->frontCopy->getBoundingBox();
  // The bounding box is in the space of the copy's parent, the foot, so its middle has to be
  // converted before it can be compared with a place on the screen.
  const engine::Vec2 copyCentre =
      page->frontFoot->convertToWorldSpace(engine::Vec2(copy.getMidX(), copy.getMidY()));
  // The swap from drawing to copy must not show as a jump. Half a point is allowed; a foot picture
  // of another size or another copy offset would break this.
  EXPECT_NEAR(copyCentre.x, at(-140.f, -70.f).x, 0.5f);
  EXPECT_NEAR(copyCentre.y, at(-140.f, -70.f).y, 0.5f);
}

}  // namespace
