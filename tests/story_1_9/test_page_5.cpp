// Story page 5, footprints, driven through the harness: the layout, each animal's feet coming
// down and walking off with their sounds and timing, the restart with the next animal, the
// touch rules, the square pop after a restart, the page shaking under the monster, the page
// without a drawing (blank drawings, no copies), cloud mode, leaving mid-walk, and the screen.

#include <algorithm>
#include <cmath>
#include <set>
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
  // Where the feet rest once they are down. While they wait they hang 600 points higher, so the
  // bear's front foot at {-140, 90} starts from {-140, 690}.
  engine::Vec2 frontDown, backDown;
  // Unlike the positions above, these lie in the foot's own coordinates: each copy is a child of
  // its foot, so the tests compare them with getPosition() directly and don't pass them through
  // at().
  engine::Vec2 frontCopyAt, backCopyAt;
  double downSeconds;     // from the tap until the feet are down (footState 1)
  double backWait;        // from the tap until the back foot starts down
  const char* downSound;  // played at once when they come down, or null
  double restartSeconds;  // from the walking tap until the next animal
  size_t footsteps;       // during the walk
  const char* footstep;
  float stride;    // each jump to the right
  // Times stride this gives the whole walk: 4 * 280 = 1120 points for the bear and 7 * 160 = 1120
  // for the frog. The monster's 4 * 330 = 1320 is a limit it has not reached when the next animal
  // comes.
  int frontJumps;  // steps of the front foot in the whole walk
  // Chooses between exact end positions and a range in the walk test. The monster restarts at 13.0
  // s, while its front foot is in a step that runs from 12.0 to 14.0 s.
  bool walkEnded;  // both feet finished their steps before the restart
};

// Indexed by the page's footKind, so the rows must keep the order of kBear, kFrog and kMonster,
// which is also the order in which the animals follow each other.
const KindExpect kKinds[3] = {
    {"bear",
     "img/page/page_5/page5_bear1.png",
     "img/page/page_5/page5_bear2.png",
     {-140, 90},
     {160, 120},
     {174, 137},
     {178, 160},
     1.0,
     0.5,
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
     0.5,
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
     1.5,
     nullptr,
     13.0,
     6,
     "snd/sfx/foot_monster.mp3",
     330.f,
     4,
     false},
};

// Fixture for the page 5 tests. Its points are offsets from the screen's centre, so the tests
// don't depend on the screen size.
class Page5Test : public frametest::StoryPageTest<page_5> {
 protected:
  Page5Test() : StoryPageTest(5) {}
  // Where a test needs one coordinate, it passes 0 for the other and reads .x or .y from the
  // result.
  engine::Vec2 at(float dx, float dy) const { return {W() / 2.f + dx, H() / 2.f + dy}; }
  // The centre of the front drawing. The drawings are 450 points wide on screen, so the back one,
  // centred at 180, begins at -45 and this point at -140 hits the front one alone.
  engine::Vec2 onFront() const { return at(-140.f, -70.f); }
  // Inside the back drawing, which reaches from -45 to 405 across and from -215 to 235 up, and
  // outside the front one, which ends at 85 across and 155 up.
  engine::Vec2 onBackOnly() const { return at(300.f, 200.f); }
  // Makes `kind` the animal whose feet hang ready, as the restart before it would, and waits
  // for the drawings' pop.
  void useKind(int kind) {
    // A restart moves footKind on by one, so it is set to the kind before the wanted one: for the
    // frog (1) it becomes 0 and the reset makes it 1; for the bear (0) it becomes 2 and wraps to
    // 0.
    page_->footKind = (kind + 2) % 3;
    // This replaces both feet, so tests must fetch frontFoot, backFoot and the copies after
    // useKind, not before. A page must already be open.
    page_->resetGame();
    // The pop takes 0.35 + 0.15 + 0.15 = 0.65 s, so after 0.7 s the drawings are back at their
    // resting scale.
    h().stepSeconds(0.7);
    // The restart plays a voice. Dropping it here lets the tests count sounds from zero.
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
  // With the feet's z orders checked below, the stack from the back is: back foot 1, back drawing
  // 5, front foot 6, front drawing 10. Each drawing thus covers its own foot.
  for (const Row& row :
       {Row{page->frontDrawing, {-140.f, -70.f}, 10}, Row{page->backDrawing, {180.f, 10.f}, 5}}) {
    ASSERT_NE(row.sprite, nullptr);
    EXPECT_EQ(row.sprite->getResourceName(), drawing);
    EXPECT_EQ(row.sprite->getPosition(), at(row.offset.x, row.offset.y));
    EXPECT_FLOAT_EQ(row.sprite->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(row.sprite->getScaleY(), 1.5f);
    EXPECT_EQ(row.sprite->getLocalZOrder(), row.z);
  }
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kKinds[kind].name);
    // The kind the page opened with is random. When the loop reaches it without a reset before,
    // the feet are checked as opening built them; the others are checked as a restart builds them.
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
    EXPECT_EQ(page->backFoot->getLocalZOrder(), 1);
    // As children of the feet the copies travel with them, so nothing has to move them separately.
    // They are made at once but stay hidden until the feet are down.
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
    // These pointers are good until the restart, which removes the old feet. Checks that run after
    // it must go through page->frontFoot instead.
    engine::Sprite* front = page->frontFoot;
    engine::Sprite* back = page->backFoot;
    // The monster stomps once for each foot that lands. The other two have no footstep sound on
    // the way down.
    const size_t stomps = kind == page_5::kMonster ? 2 : 0;
    const engine::Vec2 frontUp = at(k.frontDown.x, k.frontDown.y + 600.f);
    const engine::Vec2 backUp = at(k.backDown.x, k.backDown.y + 600.f);
    // Each foot comes down 600 points over 0.5 s; a frame of it is 20 points.
    std::vector<Moment> moments = {
        {0.25,
         "the front foot halfway down",
         {},
         [&] { EXPECT_NEAR(front->getPositionY(), frontUp.y - 300.f, 30.f); }},
        {k.backWait - 0.1,
         "the back foot still up",
         {},
         [&] { EXPECT_EQ(back->getPosition(), backUp); }},
        {k.backWait + 0.25,
         "the back foot halfway down",
         {},
         [&] {
           // Half of the 0.5 s fall is half of the 600 points. The tolerance of 30 is one and a
           // half frames of movement.
           EXPECT_NEAR(back->getPositionY(), backUp.y - 300.f, 30.f);
           EXPECT_EQ(back->getPositionX(), backUp.x);
         }},
    };
    const std::vector<Moment> rest = {
        {0.0, "a tap on the front drawing brings the feet down", [&] { h().tap(onFront()); },
         [&] {
           EXPECT_EQ(page->footState, page_5::kBusy);
           // The monster has no sound of its own at the tap, so for it the check is that nothing
           // at all has been played yet.
           EXPECT_EQ(k.downSound ? played(oneShot(k.downSound)) : audio().empty(), true);
           // Sending the tap already runs frames, so the front foot has left its hanging height by
           // now, while the back one waits for backWait.
           EXPECT_LT(front->getPositionY(), at(0, k.frontDown.y + 600.f).y);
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
           // Gives 1 for the monster (2 / 2 + 2 % 2), whose front foot has landed but whose back
           // foot lands 0.1 s later, and 0 for the others.
           EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), stomps / 2 + stomps % 2);
         }},
        {k.downSeconds + 0.1,
         "down: the copies show in the feet",
         {},
         [&] {
           EXPECT_EQ(page->footState, page_5::kFeetDown);
           EXPECT_EQ(front->getPosition(), at(k.frontDown.x, k.frontDown.y));
           EXPECT_EQ(back->getPosition(), at(k.backDown.x, k.backDown.y));
           // The swap: the loose drawings disappear in favour of the copies inside the feet, which
           // can then be carried off.
           EXPECT_FALSE(page->frontDrawing->isVisible());
           EXPECT_FALSE(page->backDrawing->isVisible());
           EXPECT_TRUE(page->frontCopy->isVisible());
           EXPECT_TRUE(page->backCopy->isVisible());
           EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), stomps);
         }},
        {k.downSeconds + 0.3, "a tap beside the drawings does nothing",
         [&] {
           // From here the audio holds the walk alone. Without this the monster's two landing
           // stomps, which use the same file as its footsteps, would turn the expected 6 into 8.
           h().clearAudio();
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
           const float walked = front->getPositionX() - at(k.frontDown.x, 0).x;
           if (k.walkEnded) {
             // Both finished walks cover 1120 points: four steps of 280 for the bear, seven of 160
             // for the frog.
             EXPECT_FLOAT_EQ(walked, k.stride * k.frontJumps);
             EXPECT_EQ(front->getPositionY(), at(0, k.frontDown.y).y);
             EXPECT_EQ(back->getPositionX() - at(k.backDown.x, 0).x, walked);
           } else {
             // The monster's last steps are still under way.
             EXPECT_GT(walked, k.stride * (k.frontJumps - 1));
             EXPECT_LT(walked, k.stride * k.frontJumps);
             EXPECT_GT(back->getNumberOfRunningActions(), 0u);
           }
           if (k.downSound) {
             // The audio was cleared after the feet landed, so finding the sound here shows that
             // the walking tap plays it a second time.
             EXPECT_TRUE(played(oneShot(k.downSound)));
           }
           // The voice belongs to the restart: none is heard just before it, exactly one just
           // after.
           EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 0u);
         }},
        {k.downSeconds + 0.5 + k.restartSeconds + 0.1,
         "the next animal hangs ready",
         {},
         [&] {
           EXPECT_EQ(page->footKind, (kind + 1) % 3);
           EXPECT_EQ(page->footState, page_5::kFeetUp);
           EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
           EXPECT_TRUE(page->frontDrawing->isVisible());
           EXPECT_TRUE(page->backDrawing->isVisible());
           EXPECT_GT(page->frontDrawing->getNumberOfRunningActions(), 0u);  // popping back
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
    };
    moments.insert(moments.end(), rest.begin(), rest.end());
    // The two lists overlap in time and must be merged: for the bear the moments at 0.25, 0.4 and
    // 0.75 s fall among those at 0.0, 0.3 and 0.9 s. A stable sort keeps moments with equal times
    // in list order.
    std::stable_sort(moments.begin(), moments.end(),
                     [](const Moment& a, const Moment& b) { return a.at < b.at; });
    runTimeline(moments);
    leaveScene();
  }
}

// Each foot's steps in the walk: when each jump starts (seconds after the tap), and the jump.
struct GaitExpect {
  std::vector<double> front, back;
  // How far one jump carries the foot to the right, and how high above its resting level the
  // middle of the jump is.
  float distance, height;
  double duration;
};

TEST_F(Page5Test, EachAnimalWalksOffInItsOwnGait) {
  // Each start is the one before plus the jump plus the pause. For the monster's back foot: 2.0 +
  // 2.0 + 2.0 = 6.0, then 6.0 + 2.0 + 1.5 = 9.5, then 9.5 + 2.0 + 1.5 = 13.0.
  const GaitExpect gaits[3] = {
      // The bear's feet in turn: a step, then pause 0.5 s and step, three times; the back foot
      // pauses first.
      {{0.0, 1.0, 2.0, 3.0}, {0.5, 1.5, 2.5, 3.5}, 280.f, 260.f, 0.5},
      // The frog's jump together: a step, then six times a pause of 0.2 s and a step.
      {{0.0, 0.7, 1.4, 2.1, 2.8, 3.5, 4.2}, {0.0, 0.7, 1.4, 2.1, 2.8, 3.5, 4.2}, 160.f, 400.f, 0.5},
      // The monster's: the front steps every 4 s; the back one after pauses of 2, 2, 1.5, 1.5 s.
      {{0.0, 4.0, 8.0, 12.0}, {2.0, 6.0, 9.5, 13.0}, 330.f, 440.f, 2.0},
  };
  for (int kind = 0; kind < 3; ++kind) {
    const KindExpect& k = kKinds[kind];
    const GaitExpect& g = gaits[kind];
    SCOPED_TRACE(k.name);
    page_5* page = open();
    useKind(kind);
    h().tap(onFront());
    h().stepSeconds(k.downSeconds + 0.2);
    ASSERT_EQ(page->footState, page_5::kFeetDown);
    engine::Sprite* front = page->frontFoot;
    engine::Sprite* back = page->backFoot;
    std::vector<Moment> moments = {{0.0, "the walking tap", [&] { h().tap(onFront()); }, {}}};
    // Two frames either way of a sample: how far the foot goes and how much lower it is then.
    const double slack = 2.0 / 60.0 / g.duration;
    // Sideways movement is even, so the error grows with the time. For the bear slack is 0.033 /
    // 0.5 = 0.067, which allows 280 * 0.067 + 0.5, about 19 points.
    const float tolX = g.distance * static_cast<float>(slack) + 0.5f;
    // The height follows a parabola, 4 * height * u * (1 - u), so a share e of the jump away from
    // the top lowers it by 4 * height * e * e. For the bear that is about 4.6 points, plus 1.
    const float tolY = 4.f * g.height * static_cast<float>(slack * slack) + 1.f;
    for (int f = 0; f < 2; ++f) {
      engine::Sprite* foot = f == 0 ? front : back;
      const engine::Vec2 down =
          f == 0 ? at(k.frontDown.x, k.frontDown.y) : at(k.backDown.x, k.backDown.y);
      const std::vector<double>& starts = f == 0 ? g.front : g.back;
      const std::string name = f == 0 ? "front foot" : "back foot";
      for (size_t i = 0; i < starts.size(); ++i) {
        // When the foot last came to rest: at the tap for the first step, otherwise at the end of
        // the previous jump.
        const double before = i == 0 ? 0.0 : starts[i - 1] + g.duration;
        const float x = down.x + g.distance * static_cast<float>(i);
        // Skips a first step that starts with the tap and so has no pause. The frog's 0.2 s pauses
        // still pass, sampled 0.1 s from the movement on either side.
        if (starts[i] - before > 0.15) {
          moments.push_back({(before + starts[i]) / 2.0,
                             name + " pausing before step " + std::to_string(i + 1),
                             {},
                             [=] {
                               EXPECT_NEAR(foot->getPositionX(), x, 0.5f);
                               EXPECT_NEAR(foot->getPositionY(), down.y, 0.5f);
                             }});
        }
        const double middle = starts[i] + g.duration / 2.0;
        // Drops the monster's fourth steps, whose tops would come at 13.0 s (front) and 14.0 s
        // (back). By then the restart is due and the foot pointers may no longer be used.
        if (middle > k.restartSeconds - 0.1) continue;  // the restart comes first
        // The capture must be by value: the checks run in runTimeline, after these loops and their
        // variables are gone.
        moments.push_back({middle, name + " at the top of step " + std::to_string(i + 1), {}, [=] {
                             EXPECT_NEAR(foot->getPositionX(), x + g.distance / 2.f, tolX);
                             EXPECT_NEAR(foot->getPositionY(), down.y + g.height, tolY);
                           }});
      }
    }
    std::stable_sort(moments.begin(), moments.end(),
                     [](const Moment& a, const Moment& b) { return a.at < b.at; });
    runTimeline(moments);
    leaveScene();
  }
}

TEST_F(Page5Test, TheDrawingsPopBackAtARestart) {
  page_5* page = open();
  h().tap(onFront());
  // The animal is random here, so the wait covers the slowest one, the monster with 2.0 s.
  h().stepSeconds(2.2);
  h().tap(onFront());
  ASSERT_EQ(page->footState, page_5::kBusy);
  // Stepping frame by frame stops right at the restart, so the film below starts with the pop. The
  // limit of 14 s lies above the longest walk, 13.0 s; the check after the loop tells a restart
  // from a timeout.
  for (int f = 0; f < 60 * 14 && page->footState != page_5::kFeetUp; ++f) h().step();
  ASSERT_EQ(page->footState, page_5::kFeetUp);
  // From s = 1.5: to s + 0.2 over 0.35 s, to s - 0.1 over 0.15 s, back to s over 0.15 s.
  const auto scales = film<engine::Vec2>(0.9, [&] {
    // One film covers both drawings and both axes: x carries the front drawing's width scale, y
    // the back one's height scale.
    return engine::Vec2(page->frontDrawing->getScaleX(), page->backDrawing->getScaleY());
  });
  for (const auto& [t, v] : scales) {
    const double phase = t;
    const float s = 1.5f;
    const float want = phase < 0.35   ? s + 0.2f * static_cast<float>(phase / 0.35)
                       : phase < 0.5  ? s + 0.2f - 0.3f * static_cast<float>((phase - 0.35) / 0.15)
                       : phase < 0.65 ? s - 0.1f + 0.1f * static_cast<float>((phase - 0.5) / 0.15)
                                      : s;
    // The quickest part of the pop changes the scale by 0.3 in 0.15 s, or 0.033 a frame, so 0.05
    // allows a shift of about one and a half frames.
    EXPECT_NEAR(v.x, want, 0.05f) << "front at " << t;
    EXPECT_NEAR(v.y, want, 0.05f) << "back at " << t;
  }
}

TEST_F(Page5Test, TheFirstAnimalIsAnyOfTheThree) {
  std::set<int> first;
  // Stops as soon as all three kinds have been seen. With an even draw, 30 openings miss one of
  // them about once in 60,000 runs.
  for (int i = 0; i < 30 && first.size() < 3; ++i) {
    first.insert(open()->footKind);
    leaveScene();
  }
  EXPECT_EQ(first, (std::set<int>{page_5::kBear, page_5::kFrog, page_5::kMonster}));
}

TEST_F(Page5Test, AnimalsFollowEachOtherFromTheRandomFirst) {
  page_5* page = open();
  std::vector<int> kinds = {page->footKind};
  for (int i = 0; i < 3; ++i) {
    h().tap(onFront());
    h().stepSeconds(2.2);
    h().tap(onFront());
    // Long enough for the monster's 13.0 s. After a shorter walk the next animal just hangs
    // waiting for the rest of the time.
    h().stepSeconds(13.2);
    kinds.push_back(page->footKind);
  }
  // Starting from the frog (1) the list is 1, 2, 0, 1.
  EXPECT_EQ(kinds[1], (kinds[0] + 1) % 3);
  EXPECT_EQ(kinds[2], (kinds[0] + 2) % 3);
  EXPECT_EQ(kinds[3], kinds[0]);
}

TEST_F(Page5Test, AfterARestartBothDrawingsShowTheFrontOnesWidthScale) {
  // A drawing that is not square is needed to tell the axes apart. Both sides are fitted to 450
  // points: 450 / 300 = 1.5 and 450 / 200 = 2.25.
  writeDrawing("wide_s.png", 300, 200);
  page_5* page = openPage(false);
  EXPECT_FLOAT_EQ(page->frontDrawing->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(page->frontDrawing->getScaleY(), 2.25f);
  // The pop sets one scale for both axes, taken from the front drawing's width, so the height
  // scale goes from 2.25 to 1.5.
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
  // The first stomp comes 0.5 s after the tap, the next 1.5 s later; the shake between lasts
  // 0.3 s, up to 1 point sideways and 3 up or down, and then the page stands still again.
  stepUntil([&] { return playedLike(oneShot("snd/sfx/foot_monster.mp3")) > 0; }, 1.0);
  ASSERT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), 1u);
  // Filming starts at the first stomp and ends after 1.4 s, before the second one at 1.5 s, so it
  // holds a single shake and the rest after it.
  const auto shake = film<engine::Vec2>(1.4, [&] { return page->getPosition(); });
  float wideX = 0.f, wideY = 0.f;
  for (const auto& [t, p] : shake) {
    if (t > 0.28) continue;
    wideX = std::max(wideX, std::abs(p.x));
    wideY = std::max(wideY, std::abs(p.y));
  }
  EXPECT_LE(wideX, 1.f);
  // The lower limits matter as much as the upper ones: a page that stood still would pass the
  // others.
  EXPECT_GT(wideX, 0.5f);
  EXPECT_LE(wideY, 3.f);
  EXPECT_GT(wideY, 2.f);
  EXPECT_TRUE(throughout(shake, 0.33, 1.4, engine::Vec2(0.f, 0.f)));
  EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), 1u);
  // Now 1.6 s after the first stomp, just past the second.
  h().stepSeconds(0.2);
  ASSERT_EQ(playedLike(oneShot("snd/sfx/foot_monster.mp3")), 2u);
  h().stepSeconds(0.05);
  float moved = 0.f;
  for (int f = 0; f < 15; ++f) {
    h().step();
    moved = std::max(moved, page->getPosition().length());
    EXPECT_LE(std::abs(page->getPositionX()), 1.f);
    EXPECT_LE(std::abs(page->getPositionY()), 3.f);
  }
  EXPECT_GT(moved, 0.f);
  // The loop ended about 0.4 s after the second stomp. This adds a margin before the page must be
  // exactly at its origin again.
  h().stepSeconds(0.2);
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
    // The copies stay null for the page's whole life in this case, so landing and walking must
    // work without them.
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
    // Covers the longest walk, since the kind is whichever one the page opened with.
    h().stepSeconds(13.2);
    EXPECT_EQ(page->footKind, (kind + 1) % 3);
    EXPECT_EQ(page->footState, page_5::kFeetUp);
    EXPECT_TRUE(page->frontDrawing->isVisible());
    leaveScene();
    // Otherwise lines from this round could reach the "file exist" check of the next case.
    h().clearLog();
  }
}

TEST_F(Page5Test, AnUnreadableDrawingShowsBlankAndMakesNoCopies) {
  // Here the file is there but can't be loaded; the result must match that of a missing one: blank
  // pictures and null copies.
  writeBrokenDrawing();
  page_5* page = openPage(false);
  ASSERT_NE(page->frontDrawing, nullptr);
  EXPECT_EQ(page->frontDrawing->getResourceName(), "img/dummy/blank.png");
  EXPECT_EQ(page->backDrawing->getResourceName(), "img/dummy/blank.png");
  EXPECT_EQ(page->frontCopy, nullptr);
  h().tap(onFront());
  h().stepSeconds(2.2);
  EXPECT_EQ(page->footState, page_5::kFeetDown);
}

TEST_F(Page5Test, CloudModeUsesTheGalleryPictureForTheDrawingsAndTheCopies) {
  page_5* page = open(true);
  // Cloud mode reads from temp/ where the normal mode reads from my/.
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
  // Measured on the monster: at 0.3 s the front foot is falling, at 0.6 s the shake from the stomp
  // at 0.5 s is running, at 3.0 s the back foot is in its first step, and at 10.0 s in its third.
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
      // Above a gallery the page is closed as a layer of its own, and the shared pointer must be
      // cleared with it.
      page->RemoveLayer();
      EXPECT_EQ(page_5::sharedpage_5(), nullptr);
    }
    // 14 s is longer than the 13.0 s until a restart, so anything still scheduled by the page
    // would come due within it.
    EXPECT_TRUE(leavesNothingBehind(14.0));
  }
}

TEST_F(Page5Test, TheScreenShowsTheDrawingsThenTheCopiesInsideTheFeet) {
  page_5* page = open();
  useKind(page_5::kBear);
  const engine::Color3B white(255, 255, 255);
  auto screen = screenshot();
  // Each sample point lies in one drawing alone: -212 is left of the back drawing's edge at -45,
  // and 288 is right of the front one's edge at 85.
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
  // The box is in the foot's coordinates, because the foot is the copy's parent, so its centre has
  // to be converted before it can be compared with a screen point.
  const engine::Rect copy = page->frontCopy->getBoundingBox();
  const engine::Vec2 copyCentre =
      page->frontFoot->convertToWorldSpace(engine::Vec2(copy.getMidX(), copy.getMidY()));
  // The copy lands exactly where the front drawing stood, so the picture doesn't jump when one
  // replaces the other.
  EXPECT_NEAR(copyCentre.x, at(-140.f, -70.f).x, 0.5f);
  EXPECT_NEAR(copyCentre.y, at(-140.f, -70.f).y, 0.5f);
}

}  // namespace
