// Story page 2, three eaters, driven through the harness: one bite's timeline, every eater's
// bite points, voices and timing, the turn change 4 s after the third bite, the drawing in
// story mode, cloud mode and without one, leaving in the middle of a bite, and the screen.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "StoryPageTest.h"
#include "core/Management.h"
#include "engine/actions/Animate.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_2.h"

namespace {

// What the eaters' table says, as offsets from the centre of the screen.
struct EaterExpect {
  engine::Vec2 start;
  // Where the eater stands while it takes bite 1, 2 or 3; the eat animation starts once it has
  // arrived.
  engine::Vec2 in[3];
  // Where it goes after each bite and waits for the next tap. The first out point equals `start`
  // for all three eaters.
  engine::Vec2 out[3];
  const char* restFrame;  // the frame it shows while it waits
  const char* voice[3];
  // The sum of 0.5 s moving in, the eat animation, 1 s for chewing and moving out, and the eat
  // animation reversed: 0.5 + 0.5 + 1 + 0.5 = 2.5, or 0.5 + 1 + 1 + 1 = 3.5 for the last eater.
  double biteSeconds;  // from the tap until a new tap counts
};

// Indexed by the page's eaterIndex, so the order of rows matters. The values are written out here,
// not read from the page, so a change to the page's own numbers fails these tests until both
// agree.
const EaterExpect kEaters[3] = {
    {{-500, 680},
     {{-300, 180}, {-60, 180}, {100, 180}},
     {{-500, 680}, {-200, 680}, {-100, 680}},
     "page2_ani1_5.png",
     {"snd/voice/eat_1_1.mp3", "snd/voice/eat_1_2.mp3", "snd/voice/eat_1_3.mp3"},
     2.5},
    {{-500, 730},
     {{-300, 180}, {-60, 180}, {100, 180}},
     {{-500, 730}, {-350, 730}, {-150, 730}},
     "page2_ani2_5.png",
     {"snd/voice/eat_2_1.mp3", "snd/voice/eat_2_2.mp3", "snd/voice/eat_2_3.mp3"},
     2.5},
    {{-500, 730},
     {{-300, 210}, {-160, 210}, {-100, 210}},
     {{-500, 730}, {-100, 730}, {-100, 730}},
     "page2_ani3_1.png",
     {"snd/voice/eat_3_1.mp3", "snd/voice/eat_3_1.mp3", "snd/voice/eat_3_1.mp3"},
     3.5},
};

// In the same order as kEaters. A newly made eater is recognised by its picture file, while one
// that has finished a bite is looked up by the frame name in restFrame.
const char* const kStartPictures[3] = {"img/page/page_2/page2_ani1_5.png",
                                       "img/page/page_2/page2_ani2_5.png",
                                       "img/page/page_2/page2_ani3_1.png"};

// Chooses the eater and reads the page's bite state. The base class builds the drawing's name from
// the number 2, giving page2_s.png, which drawing() relies on.
class Page2Test : public frametest::StoryPageTest<page_2> {
 protected:
  Page2Test() : StoryPageTest(2) {}
  // Makes `index` the current eater, as the turn before it would end.
  void useEater(page_2* page, int index) {
    // resetGame moves on to the next eater, so the index is first set one back: for eater 0 it
    // becomes 2, and the reset wraps it round to 0.
    page->eaterIndex = (index + 2) % 3;
    page->resetGame();
    // The reset speaks and writes its own log line; both are dropped so that later checks see only
    // what the test causes.
    h().clearAudio();
    h().clearLog();
  }
  engine::Vec2 at(const page_2* page, const engine::Vec2& offset) const {
    return engine::Vec2(page->visibleSize.width / 2.f, page->visibleSize.height / 2.f) + offset;
  }
  engine::Node* drawing() { return h().findByPicture(h().writablePath() + "my/page2_s.png"); }
  int coversShown(const page_2* page) const {
    int n = 0;
    for (engine::Sprite* c : page->biteCovers) n += c->isVisible() ? 1 : 0;
    return n;
  }
  void tapAnywhere() { h().tap(engine::Vec2(300.f, 300.f)); }
};

TEST_F(Page2Test, BuildsThePictureTheDrawingAndTheWaitingEater) {
  page_2* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->background->getLocalZOrder(), 0);
  EXPECT_EQ(page->background->getPosition(), at(page, {0, 0}));
  for (int i = 0; i < 3; ++i) {
    engine::Sprite* cover = page->biteCovers[i];
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getResourceName(), "img/page/page_2/page2_" + std::to_string(i + 1) + ".png");
    EXPECT_FALSE(cover->isVisible());
    // The layers must keep this order: the drawing at 1, the bite marks at 5 so that they hide
    // parts of it, and the eater at 10 above both.
    EXPECT_EQ(cover->getLocalZOrder(), 5);
    EXPECT_EQ(cover->getPosition(), at(page, {0, 0}));
  }
  engine::Node* d = drawing();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getPosition(), at(page, {0, 40}));
  // The 300-point drawing is enlarged to 550 points, a scale of about 1.83.
  EXPECT_FLOAT_EQ(d->getScaleX(), 550.f / 300.f);
  EXPECT_FLOAT_EQ(d->getScaleY(), 550.f / 300.f);
  EXPECT_EQ(d->getLocalZOrder(), 1);
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/page2_s.png]"));
  EXPECT_FALSE(h().logContains("file no Error"));

  // The test does not choose the first eater, so any index from 0 to 2 is accepted and the
  // expected values are looked up by it.
  ASSERT_GE(page->eaterIndex, 0);
  ASSERT_LE(page->eaterIndex, 2);
  EXPECT_EQ(page->biteCount, 0);
  ASSERT_NE(page->eater, nullptr);
  EXPECT_EQ(page->eater->getResourceName(), kStartPictures[page->eaterIndex]);
  EXPECT_EQ(page->eater->getPosition(), at(page, kEaters[page->eaterIndex].start));
  EXPECT_FLOAT_EQ(page->eater->getScale(), 4.f);
  EXPECT_EQ(page->eater->getLocalZOrder(), 10);
  // Two animations for each eater, held until the page leaves.
  EXPECT_EQ(page->keptAnimationCount(), 6u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(page->eatAnimations[i], nullptr);
    ASSERT_NE(page->chewAnimations[i], nullptr);
    // These lengths set the timing of a bite: the last eater's 1 s animation runs forwards and
    // then in reverse, which makes its bite 1 s longer than the others'.
    EXPECT_NEAR(page->eatAnimations[i]->getDuration(), i == 2 ? 1.0 : 0.5, 1e-4);
    EXPECT_NEAR(page->chewAnimations[i]->getDuration(), 0.3, 1e-4);
  }
}

TEST_F(Page2Test, OneBiteTimeline) {
  page_2* page = open();
  useEater(page, 0);
  const EaterExpect& e = kEaters[0];
  engine::Sprite* eater = page->eater;
  // The times count from the first tap. Each entry holds a time, a label, an optional action and a
  // check. The lambdas capture locals by reference, which works because they run before this call
  // returns.
  runTimeline({
      {0.0, "tap", [&] { tapAnywhere(); },
       [&] {
         EXPECT_EQ(page->biteCount, 1);  // at once, before the bite has run
         EXPECT_GT(eater->getNumberOfRunningActions(), 0u);
       }},
      {0.3,
       "moving in",
       {},
       [&] {
         // At 0.3 s of the 0.5 s move the eater must lie strictly between the two points, so a
         // jump straight to the target would fail.
         EXPECT_GT(eater->getPositionX(), at(page, e.start).x);
         EXPECT_LT(eater->getPositionX(), at(page, e.in[0]).x);
       }},
      {0.6,
       "eating at the first in point",
       {},
       [&] {
         EXPECT_EQ(eater->getPosition(), at(page, e.in[0]));
         // The eat animation runs from 0.5 to 1.0 s, and the voice and the bite mark wait for its
         // end.
         EXPECT_EQ(playedLike("playEffect(snd/voice/eat_"), 0u);
         EXPECT_EQ(coversShown(page), 0);
       }},
      {0.9, "a tap during the bite is dropped", [&] { tapAnywhere(); },
       [&] { EXPECT_EQ(page->biteCount, 1); }},
      {1.1,
       "voice and bite mark after the eat animation",
       {},
       [&] {
         EXPECT_TRUE(played(oneShot("snd/voice/eat_1_1.mp3")));
         EXPECT_EQ(coversShown(page), 1);
         EXPECT_TRUE(page->biteCovers[0]->isVisible());
         EXPECT_EQ(eater->getPosition(), at(page, e.in[0]));
       }},
      {1.8, "moving out", {}, [&] { EXPECT_GT(eater->getPositionY(), at(page, e.in[0]).y); }},
      {2.15,
       "back at the first out point, the eat animation reversed",
       {},
       [&] {
         // The eater has arrived by now, but the reversed animation lasts until 2.5 s, so it is
         // still busy and the tap at 2.45 s is dropped.
         EXPECT_EQ(eater->getPosition(), at(page, e.out[0]));
         EXPECT_GT(eater->getNumberOfRunningActions(), 0u);
       }},
      {2.45, "a tap before the reverse has ended is dropped", [&] { tapAnywhere(); },
       [&] { EXPECT_EQ(page->biteCount, 1); }},
      {2.75,
       "waiting with its start frame",
       {},
       [&] {
         EXPECT_EQ(eater->getNumberOfRunningActions(), 0u);
         EXPECT_EQ(h().findByFrameName(e.restFrame), eater);
         EXPECT_EQ(playedLike("playEffect(snd/voice/eat_"), 1u);
       }},
      {2.8, "the next tap counts", [&] { tapAnywhere(); }, [&] { EXPECT_EQ(page->biteCount, 2); }},
  });
}

TEST_F(Page2Test, EveryEaterBitesThreeTimesThenTheNextOneComes) {
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE("eater " + std::to_string(index));
    page_2* page = open();
    useEater(page, index);
    const EaterExpect& e = kEaters[index];
    for (int b = 0; b < 3; ++b) {
      tapAnywhere();
      // The move in, this eater's eat animation and a margin of 0.05 s: 1.05 s for the first two
      // eaters and 1.55 s for the last.
      h().stepSeconds(0.5 + (index == 2 ? 1.0 : 0.5) + 0.05);
      EXPECT_EQ(page->eater->getPosition(), at(page, e.in[b])) << "bite " << b + 1;
      EXPECT_TRUE(played(oneShot(e.voice[b]))) << "bite " << b + 1;
      // The marks add up over the turn and vanish together when the next eater comes.
      EXPECT_EQ(coversShown(page), b + 1);
      // The rest of the bite, less the tap's two frames.
      h().stepSeconds(e.biteSeconds - (0.5 + (index == 2 ? 1.0 : 0.5) + 0.05) - 2.0 / 60.0);
      EXPECT_EQ(page->eater->getPosition(), at(page, e.out[b])) << "bite " << b + 1;
      EXPECT_EQ(page->eater->getNumberOfRunningActions(), 0u) << "bite " << b + 1;
      // The last eater uses one voice file for all three bites, so without this the first bite's
      // sound would satisfy the check for the later ones.
      h().clearAudio();
    }
    // The third bite's tap was e.biteSeconds ago; taps until 4 s after it do nothing.
    ASSERT_EQ(page->biteCount, 3);
    // Remembered to show that the turn has not changed yet just before the 4 s are over.
    engine::Sprite* old = page->eater;
    tapAnywhere();
    EXPECT_EQ(page->eater->getNumberOfRunningActions(), 0u);
    // For a 2.5 s eater this waits 1.4 s. With the two frames of the extra tap that is about 3.93
    // s after the third bite's tap, and the 0.15 s below carry it past 4 s.
    h().stepSeconds(4.0 - e.biteSeconds - 0.1);
    EXPECT_EQ(page->biteCount, 3);
    EXPECT_EQ(page->eater, old);
    EXPECT_FALSE(h().logContains("page_2::resetGame"));
    h().stepSeconds(0.15);
    EXPECT_TRUE(h().logContains("page_2::resetGame"));
    EXPECT_EQ(page->biteCount, 0);
    EXPECT_EQ(page->eaterIndex, (index + 1) % 3);
    EXPECT_EQ(coversShown(page), 0);
    EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
    ASSERT_NE(page->eater, nullptr);
    const int next = (index + 1) % 3;
    EXPECT_EQ(page->eater->getResourceName(), kStartPictures[next]);
    EXPECT_EQ(page->eater->getPosition(), at(page, kEaters[next].start));
    EXPECT_FLOAT_EQ(page->eater->getScale(), 4.f);
    EXPECT_EQ(page->eater->getLocalZOrder(), 10);
    leaveScene();
  }
}

// The frames an eater shows during one bite, from the moment it speaks (the eat animation has
// ended): the chew of two frames 0.15 s each, repeated, then from 1 s on (0.5 s delay, 0.5 s out)
// the eat animation backwards, 0.1 s a frame, which ends on the start frame.
TEST_F(Page2Test, EachEaterChewsItsTimesAndTurnsBackToItsStartFrame) {
  struct Span {
    double from, to;
    int frame;
  };
  struct Row {
    int eater;
    const char* pattern;
    std::vector<Span> spans;
  };
  // Margins of a frame or so around each change.
  const Row rows[] = {
      {0,
       "page2_ani1_%d.png",
       // Three chews, the last frame held (no frame put back), then 1 to 5.
       {{0.02, 0.13, 1},
        {0.17, 0.28, 2},
        {0.32, 0.43, 1},
        {0.47, 0.58, 2},
        {0.62, 0.73, 1},
        {0.77, 0.98, 2},
        {1.02, 1.08, 1},
        {1.12, 1.18, 2},
        {1.22, 1.28, 3},
        {1.32, 1.38, 4},
        {1.42, 2.2, 5}}},
      {1,
       "page2_ani2_%d.png",
       {{0.02, 0.13, 1},
        {0.32, 0.43, 1},
        {0.62, 0.73, 1},
        {0.77, 0.98, 2},
        {1.02, 1.08, 1},
        {1.22, 1.28, 3},
        {1.42, 2.2, 5}}},
      {2,
       "page2_ani3_%d.png",
       // Four chews of 1.2 s in all, cut at 1 s by the way back: 10 down to 1.
       {{0.02, 0.13, 10},
        {0.17, 0.28, 11},
        {0.32, 0.43, 10},
        {0.47, 0.58, 11},
        {0.62, 0.73, 10},
        {0.77, 0.88, 11},
        {0.92, 1.08, 10},
        {1.12, 1.18, 9},
        {1.32, 1.38, 7},
        {1.52, 1.58, 5},
        {1.82, 1.88, 2},
        {1.92, 2.5, 1}}},
  };
  std::vector<int> numbers;
  for (int n = 1; n <= 11; ++n) numbers.push_back(n);
  for (const Row& row : rows) {
    SCOPED_TRACE("eater " + std::to_string(row.eater));
    page_2* page = open();
    useEater(page, row.eater);
    tapAnywhere();
    stepUntil([&] { return playedLike("playEffect(snd/voice/eat_") > 0; }, 2.0);
    ASSERT_EQ(playedLike("playEffect(snd/voice/eat_"), 1u);
    engine::Sprite* eater = page->eater;
    const auto frames = film<int>(2.5, [&] { return shownFrame(eater, row.pattern, numbers); });
    for (const Span& span : row.spans) {
      EXPECT_TRUE(throughout(frames, span.from, span.to, span.frame));
    }
    leaveScene();
  }
}

TEST_F(Page2Test, TheFirstEaterIsAnyOfTheThree) {
  std::set<int> first;
  for (int i = 0; i < 30 && first.size() < 3; ++i) {
    first.insert(open()->eaterIndex);
    leaveScene();
  }
  EXPECT_EQ(first, (std::set<int>{0, 1, 2}));
}

TEST_F(Page2Test, EatersTakeTurnsAndOnlyOneIsOnThePage) {
  page_2* page = open();
  const int first = page->eaterIndex;
  std::vector<int> order;
  for (int turn = 0; turn < 3; ++turn) {
    for (int b = 0; b < 3; ++b) {
      tapAnywhere();
      // Longer than the slowest bite of 3.5 s, so each tap counts whichever eater is on the page.
      h().stepSeconds(3.6);
    }
    // Together with the 3.6 s after the third tap this makes 4.1 s, just past the turn change.
    h().stepSeconds(0.5);
    order.push_back(page->eaterIndex);
    size_t eaters = 0;
    for (const char* picture : kStartPictures) eaters += h().findAllByPicture(picture).size();
    // The new eater has not bitten yet and still carries its start picture, so an old one left on
    // the page would raise this count.
    EXPECT_EQ(eaters, 1u) << "turn " << turn;
  }
  // Starting with eater 1, for example, the turns give 2, 0, 1.
  EXPECT_EQ(order, (std::vector<int>{(first + 1) % 3, (first + 2) % 3, first}));
}

TEST_F(Page2Test, TheDrawingInEitherModeAndThePageWithoutOne) {
  auto ways = openWays();
  ways.push_back({"a file that is no picture",
                  [&] {
                    writeBrokenDrawing();
                    // The way before this one opened the page in cloud mode, so story mode is
                    // chosen again.
                    Management::sharedManagement()->openMode = 0;
                    return openPage(false);
                  },
                  ""});
  for (const OpenWay& way : ways) {
    SCOPED_TRACE(way.what);
    // Each way is judged by its own log lines; an earlier way's "file exist" must not count for
    // this one.
    h().clearLog();
    page_2* page = way.open();
    ASSERT_NE(page, nullptr);
    if (!way.drawing.empty()) {
      const std::string path = h().writablePath() + way.drawing;
      engine::Node* d = h().findByPicture(path);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->getPosition(), at(page, {0, 40}));
      EXPECT_TRUE(h().logContains("file exist [" + path + "]"));
    } else {
      for (const std::string folder : {"my/", "temp/"}) {
        // Covers every drawing name these ways write, in both folders, so a picture taken from the
        // wrong mode is noticed too.
        for (const char* name : {"page2_s.png", "unused_s.png", "broken_s.png"}) {
          EXPECT_EQ(h().findByPicture(h().writablePath() + folder + name), nullptr);
        }
      }
    }
    // Only a cloud picture that could be shown says so.
    EXPECT_EQ(h().logContains("file no Error "), way.what == "cloud mode");
    // The page works the same without a drawing.
    tapAnywhere();
    h().stepSeconds(1.6);  // the slowest eater's mark comes 1.5 s after the tap
    EXPECT_EQ(page->biteCount, 1);
    EXPECT_EQ(coversShown(page), 1);
    leaveScene();
  }
}

TEST_F(Page2Test, LeavingDuringABiteOrTheTurnDelayLeavesNothingBehind) {
  struct Row {
    const char* when;
    int taps;
    double after;  // seconds after the last tap
  };
  // The labels follow the 2.5 s eaters. The page opens with whichever eater it picks, and the last
  // one is still in its 1 s eat animation at 1.2 s. The final row stops 0.3 s before the turn
  // change.
  for (const Row& row : {Row{"moving in", 1, 0.2}, Row{"chewing", 1, 1.2}, Row{"reversing", 1, 2.2},
                         Row{"waiting for the next turn", 3, 3.7}}) {
    SCOPED_TRACE(row.when);
    ASSERT_NE(open(), nullptr);
    for (int i = 0; i < row.taps; ++i) {
      // Lets the bite before end, so that all three taps count and the turn delay really starts.
      if (i > 0) h().stepSeconds(3.6);
      tapAnywhere();
    }
    h().stepSeconds(row.after);
    h().clearLog();
    // The 5 s go well past the rest of any bite and of the 4 s turn delay, so a timer that
    // outlived the page would fire in this span and log resetGame.
    EXPECT_TRUE(leavesNothingBehind(5.0));
    EXPECT_FALSE(h().logContains("page_2::resetGame"));
  }
}

TEST_F(Page2Test, TheScreenShowsTheDrawingTheEaterAndTheBiteMark) {
  page_2* page = open();
  // The points below fit eater 0 and its places, so it is chosen whatever the page opened with.
  useEater(page, 0);
  h().step(3);
  auto screen = screenshot();
  // The drawing fills the middle; the eater's feet show at the top left.
  EXPECT_TRUE(showsColour(*screen, at(page, {0, 40}), engine::Color3B(255, 255, 255)));
  // The 550-point drawing is centred 40 points above the middle, so it spans -275 to 275 across
  // and -235 to 315 up. This point is just inside its top left corner, which the waiting eater
  // leaves free.
  EXPECT_TRUE(showsColour(*screen, at(page, {-260, 300}), engine::Color3B(255, 255, 255)));
  EXPECT_TRUE(showsPicture(*screen, page->eater, engine::Vec2(100.f, 6.f)));
  EXPECT_TRUE(showsPicture(*screen, page->background, engine::Vec2(1000.f, 100.f)));

  tapAnywhere();
  // The mark appears 1 s after the tap, and at 1.2 s the eater has not yet left its first in
  // point.
  h().stepSeconds(1.2);
  screen = screenshot();
  // The first bite mark lies over the drawing; the eater hangs over its top left.
  EXPECT_TRUE(showsPicture(*screen, page->biteCovers[0], engine::Vec2(20.f, 20.f)));
  EXPECT_TRUE(showsColour(*screen, at(page, {200, 260}), engine::Color3B(255, 255, 255)));
  // This point lies inside the drawing too, so it would be white if the eater did not cover it.
  EXPECT_FALSE(showsColour(*screen, at(page, {-250, 280}), engine::Color3B(255, 255, 255)));
}

}  // namespace
