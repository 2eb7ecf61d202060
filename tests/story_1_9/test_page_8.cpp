// Story page 8, fishing raft, driven through the harness: the raft sailing in and the first
// cast in the frame it arrives, the wait, the pulls and the four catches, the seagulls, the
// page without a drawing, cloud mode, leaving at awkward moments, and a screenshot.

#include <set>
#include <string>
#include <vector>

#include "StoryPageTest.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_8.h"

namespace {

// Plays story page 8 frame by frame and checks the fishing round it runs. The page goes from
// arriving to resting when the raft is in and the first cast is made, three seconds later to
// waiting, on a touch of the raft to pulling, and with the fourth touch to caught; one more touch
// casts again and returns it to resting. The fixture's stepUntilStatus and pullFourTimes walk this
// path for the tests. Sounds and log lines are read back from records, which a test clears before
// the step it wants to examine.
constexpr const char* kPull = "playEffect(snd/page_8/pull_";
constexpr const char* kSeagull = "playEffect(snd/page_8/seagull_";
constexpr const char* kCastVoice = "playEffect(snd/page_8/voice_3.mp3,false,1,0,1)";
constexpr const char* kDrawingVoice = "playEffect(snd/page_8/voice_2.mp3,false,1,0,1)";
constexpr const char* kOtherVoice = "playEffect(snd/page_8/voice_4.mp3,false,1,0,1)";

class Page8Test : public frametest::StoryPageTest<page_8> {
 protected:
  Page8Test() : StoryPageTest(8) {}
  // Where the sail-in ends; the bob then lifts the raft 15 points from here and lets it down
  // again.
  engine::Vec2 arrived() const { return {W() / 2.f, H() / 2.f - 10.f}; }
  // The middle of the raft, wherever it is now.
  engine::Vec2 raft() const { return page_->raftSprite->getPosition(); }
  // A point near the top edge, off the raft. A touch here is ignored while waiting or pulling, but
  // casts again once there is a catch.
  engine::Vec2 beside() const { return {W() / 2.f, H() - 150.f}; }
  // Gives up after 600 frames, or 10 s. From opening, waiting takes 3 s of sailing plus 3 s of
  // rest, so the limit leaves 4 s to spare.
  void stepUntilStatus(int status) {
    for (int i = 0; i < 60 * 10 && page_->status != status; ++i) h().step();
    ASSERT_EQ(page_->status, status);
  }
  // From waiting, four pulls on the raft, each once the previous one has ended.
  void pullFourTimes() {
    // The first touch just changes waiting to pulling; the other three raise pullCount to 3, which
    // lands the catch.
    stepUntilStatus(page_8::kWaiting);
    for (int i = 0; i < 4; ++i) {
      // A touch during a running pull does not count, so the pull's animation has to end first.
      // The status test matters on the first turn: the waiting animation repeats without end, and
      // without that test this loop would not finish.
      while (page_->fisherPulling->getNumberOfRunningActions() != 0 &&
             page_->status == page_8::kPulling) {
        h().step();
      }
      // The raft bobs, so its place is read again for each tap.
      h().tap(raft());
    }
    ASSERT_EQ(page_->status, page_8::kCaught);
  }
};

TEST_F(Page8Test, BuildsTheSeaTheRaftAndTheFishers) {
  h().clearAudio();
  page_8* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(playedLike(kSeagull), 1u);
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/page8_s.png]"));
  EXPECT_EQ(page->keptAnimationCount(), 2u);
  EXPECT_EQ(page->status, page_8::kArriving);
  EXPECT_EQ(page->pullCount, 0);
  EXPECT_FALSE(page->isRemoved);
  struct Row {
    engine::Sprite* sprite;
    const char* picture;
    engine::Node* parent;
    engine::Vec2 at;
    int z;
    bool visible;
  };
  // The fishers are children of the raft, so their places are measured in its own space, and mid
  // is half its width.
  const float mid = page->raftSprite->getContentSize().width / 2.f;
  // On the page, z 11 puts the wave in front of the raft at 10. The fishers' 11 and 12 are
  // compared among the raft's children, not with the wave.
  const Row rows[] = {
      {page->background, "img/page/page_8/page8_bg.png", page, {W() / 2.f, H() / 2.f}, 1, true},
      {page->wave,
       "img/page/page_8/page8_wave.png",
       page,
       {W() / 2.f, H() / 2.f - 290.f},
       11,
       true},
      {page->raftSprite,
       "img/page/page_8/page8_raft.png",
       page,
       {W() + 500.f, H() / 2.f - 10.f},
       10,
       true},
      {page->fisherPulling,
       "img/page/page_8/page8_fishing1.png",
       page->raftSprite,
       {mid, 170.f},
       11,
       true},
      {page->fisherWithDrawing,
       "img/page/page_8/page8_fishing6.png",
       page->raftSprite,
       {mid, 290.f},
       12,
       false},
      {page->fisherWithOther,
       "img/page/page_8/page8_fishing5.png",
       page->raftSprite,
       {mid, 290.f},
       12,
       false},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.sprite, nullptr) << row.picture;
    EXPECT_EQ(row.sprite->getResourceName(), row.picture);
    EXPECT_EQ(row.sprite->getParent(), row.parent) << row.picture;
    EXPECT_EQ(row.sprite->getPosition(), row.at) << row.picture;
    EXPECT_EQ(row.sprite->getLocalZOrder(), row.z) << row.picture;
    EXPECT_EQ(row.sprite->isVisible(), row.visible) << row.picture;
  }
  engine::Sprite* drawing = page->drawingSprite;
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->getParent(), page->fisherWithDrawing);
  EXPECT_EQ(drawing->getPosition(), engine::Vec2(340.f, 330.f));
  // Anchored at the middle of its top edge, the drawing hangs from that point and turns around it.
  EXPECT_EQ(drawing->getAnchorPoint(), engine::Vec2(0.5f, 1.f));
  EXPECT_EQ(drawing->getLocalZOrder(), 11);
  EXPECT_FLOAT_EQ(drawing->getScaleX(), 400.f / 300.f);
  EXPECT_FLOAT_EQ(drawing->getScaleY(), 400.f / 300.f);
  // It swings: -20 degrees over 0.15 s and back.
  h().stepSeconds(0.15);
  EXPECT_NEAR(drawing->getRotation(), -20.f, 0.5f);
  h().stepSeconds(0.15);
  EXPECT_NEAR(drawing->getRotation(), 0.f, 0.5f);
  // The wave bobs 10 points down over 1.5 s and back up over 2.5 s, again and again.
  h().stepSeconds(1.2);
  // 0.15 + 0.15 + 1.2 s make 1.5 s, the lowest point. After 1.25 s, half of the rise, the wave is
  // 5 points up, after another 1.25 s it is back at its start, and 0.75 s later half way down
  // again.
  EXPECT_NEAR(page->wave->getPositionY(), H() / 2.f - 300.f, 0.5f);
  h().stepSeconds(1.25);
  EXPECT_NEAR(page->wave->getPositionY(), H() / 2.f - 295.f, 0.5f);
  h().stepSeconds(1.25);
  EXPECT_NEAR(page->wave->getPositionY(), H() / 2.f - 290.f, 0.5f);
  h().stepSeconds(0.75);
  EXPECT_NEAR(page->wave->getPositionY(), H() / 2.f - 295.f, 0.5f);
}

TEST_F(Page8Test, EngineStepsTargetsInTheOrderTheyFirstGotAnAction) {
  // The documented update order that page 8 meets: the page's 3 s delay and the raft's 3 s
  // sail end in the same frame, and the page (which got an action first) is stepped first, so
  // its call still finds the raft's move running, one step short of its end.
  engine::Scene* scene = engine::Scene::create();
  engine::Node* first = engine::Node::create();
  engine::Node* second = engine::Node::create();
  scene->addChild(first);
  scene->addChild(second);
  h().runScene(scene);
  size_t seenActions = 0;
  engine::Vec2 seenAt;
  uint64_t callFrame = 0;
  // The order of the two runAction calls is the point of this test; swapping them would let the
  // move finish before the callback looks at it.
  first->runAction(
      engine::Sequence::create(engine::DelayTime::create(3.f), engine::CallFunc::create([&] {
                                 seenActions = second->getNumberOfRunningActions();
                                 seenAt = second->getPosition();
                                 callFrame = h().director()->getTotalFrames();
                               })));
  second->runAction(engine::MoveTo::create(3.f, engine::Vec2(300.f, 0.f)));
  uint64_t arrivedFrame = 0;
  // Three seconds are about 180 frames, so 200 leave a small reserve. The loop ends in the frame
  // in which the move is over.
  for (int i = 0; i < 200 && !arrivedFrame; ++i) {
    h().step();
    if (second->getNumberOfRunningActions() == 0) arrivedFrame = h().director()->getTotalFrames();
  }
  EXPECT_EQ(callFrame, arrivedFrame);
  EXPECT_EQ(seenActions, 1u);
  // The move covers 300 / 180, about 1.67 points a frame, so one step before its end the node is
  // near 298.3.
  EXPECT_LT(seenAt.x, 300.f);
  EXPECT_EQ(second->getPosition(), engine::Vec2(300.f, 0.f));
}

TEST_F(Page8Test, FirstCastComesInTheFrameTheRaftArrivesAndTheRaftStartsBobbing) {
  page_8* page = open();
  ASSERT_NE(page, nullptr);
  h().clearAudio();
  int frames = 0;
  // The cap of 400 frames keeps a raft that does not arrive from hanging the test.
  while (page->status == page_8::kArriving && frames < 400) {
    h().step();
    ++frames;
    // Halfway in, 1.5 s into its 3 s sail.
    if (frames == 90) {
      EXPECT_NEAR(page->raftSprite->getPositionX(), (W() + 500.f + W() / 2.f) / 2.f, 8.f);
      EXPECT_EQ(page->raftSprite->getPositionY(), arrived().y);
    }
  }
  ASSERT_EQ(page->status, page_8::kResting);
  EXPECT_NEAR(frames, 180, 1);
  // The sail-in ended in this same frame, exactly on its target.
  EXPECT_EQ(page->raftSprite->getPosition(), arrived());
  EXPECT_EQ(page->raftSprite->getActionByTag(page_8::kSailTag), nullptr);
  // Sail and bob have separate tags, so the test can tell that one is over while the other runs.
  ASSERT_NE(page->raftSprite->getActionByTag(page_8::kBobTag), nullptr);
  EXPECT_TRUE(played(kCastVoice));
  // Up 15 points over 1 s, back down over 2 s.
  h().stepSeconds(1.0);
  EXPECT_NEAR(page->raftSprite->getPositionY(), arrived().y + 15.f, 0.5f);
  h().stepSeconds(2.0);
  EXPECT_NEAR(page->raftSprite->getPositionY(), arrived().y, 0.5f);
}

TEST_F(Page8Test, TimelineOfWaitPullsCatchAndTheNextCast) {
  page_8* page = open();
  ASSERT_NE(page, nullptr);
  // Sounds and log are cleared first, so the check that follows sees what this one touch caused.
  auto tapRaft = [&] {
    h().clearAudio();
    h().clearLog();
    h().tap(raft());
  };
  // The raft is in at 3.0 and the fisher waits from 6.0. A pull runs 3 x 0.2 = 0.6 s, so the one
  // begun at 6.6 ends at 7.2: the touch at 6.9 falls inside it, the one at 7.4 after it. The cast
  // at 10.0 brings waiting back at 13.0, between the last two moments.
  const std::vector<Moment> moments = {
      {1.0, "the raft is sailing in: touches do nothing", tapRaft,
       [&] {
         EXPECT_EQ(page->status, page_8::kArriving);
         EXPECT_EQ(playedLike(kPull), 0u);
       }},
      {4.5, "resting after the cast: touches do nothing", tapRaft,
       [&] {
         EXPECT_EQ(page->status, page_8::kResting);
         EXPECT_EQ(page->fisherPulling->getNumberOfRunningActions(), 0u);
       }},
      {6.05, "the fisher waits for a bite", [&] { h().clearAudio(); },
       [&] {
         EXPECT_EQ(page->status, page_8::kWaiting);
         // This one action is the waiting animation; while resting there was none.
         EXPECT_EQ(page->fisherPulling->getNumberOfRunningActions(), 1u);
       }},
      {6.3, "a touch beside the raft does nothing", [&] { h().tap(beside()); },
       [&] { EXPECT_EQ(page->status, page_8::kWaiting); }},
      {6.6, "the first pull", tapRaft,
       [&] {
         EXPECT_EQ(page->status, page_8::kPulling);
         // The first pull leaves the count at 0, as it just starts the pulling.
         EXPECT_EQ(page->pullCount, 0);
         EXPECT_EQ(playedLike(kPull), 1u);
         // The log shows the status found when the touch came in, before it changes: 2 for waiting
         // here, 3 for pulling at the next pull.
         EXPECT_TRUE(h().logContains("awake::onTouchesBegan status == 2"));
         EXPECT_NE(h().findByFrameName("page8_fishing3.png"), nullptr);
       }},
      {6.9, "a touch while the pull runs does not count", tapRaft,
       [&] {
         EXPECT_EQ(page->pullCount, 0);
         EXPECT_EQ(playedLike(kPull), 0u);
       }},
      {7.4, "the second pull counts one", tapRaft,
       [&] {
         EXPECT_EQ(page->pullCount, 1);
         EXPECT_EQ(playedLike(kPull), 1u);
         EXPECT_TRUE(h().logContains("awake::onTouchesBegan status == 3"));
       }},
      {8.1, "a touch beside the raft does not count", [&] { h().tap(beside()); },
       [&] { EXPECT_EQ(page->pullCount, 1); }},
      {8.2, "the third pull counts two", tapRaft,
       [&] {
         EXPECT_EQ(page->pullCount, 2);
         EXPECT_EQ(playedLike(kPull), 1u);
       }},
      {9.0, "the fourth pull lands the catch with its voice instead of a pull", tapRaft,
       [&] {
         EXPECT_EQ(page->status, page_8::kCaught);
         EXPECT_EQ(page->pullCount, 3);
         EXPECT_EQ(playedLike(kPull), 0u);
         // The catch's voice is the single sound of this touch.
         EXPECT_EQ(audio().size(), 1u);
         EXPECT_FALSE(page->fisherPulling->isVisible());
         // Unequal flags mean that exactly one of the two fishers is shown, whichever catch came
         // up.
         EXPECT_NE(page->fisherWithDrawing->isVisible(), page->fisherWithOther->isVisible());
       }},
      {10.0, "a touch anywhere casts again",
       [&] {
         h().clearAudio();
         h().tap(beside());
       },
       [&] {
         EXPECT_EQ(page->status, page_8::kResting);
         EXPECT_EQ(page->pullCount, 0);
         EXPECT_TRUE(played(kCastVoice));
         EXPECT_TRUE(page->fisherPulling->isVisible());
         EXPECT_FALSE(page->fisherWithDrawing->isVisible());
         EXPECT_FALSE(page->fisherWithOther->isVisible());
         // Still one bob: a later cast adds none.
         EXPECT_EQ(page->raftSprite->getNumberOfRunningActions(), 1u);
       }},
      {12.9, "still resting", nullptr, [&] { EXPECT_EQ(page->status, page_8::kResting); }},
      {13.1, "waiting again three seconds later", nullptr,
       [&] { EXPECT_EQ(page->status, page_8::kWaiting); }},
  };
  runTimeline(moments);
}

// The fisher's frames: while waiting, 2, 3, 2 for 0.2 s each and then 2 s with the last one
// held, again and again; a pull, 3, 4, 3 for 0.2 s each, the last one held.
TEST_F(Page8Test, TheFisherTugsWhileWaitingAndPullsOnATouch) {
  page_8* page = open();
  ASSERT_NE(page, nullptr);
  stepUntilStatus(page_8::kWaiting);
  auto fisherFrame = [&] {
    return shownFrame(page->fisherPulling, "page8_fishing%d.png", {2, 3, 4});
  };
  const auto waiting = runsOf(film<int>(5.5, fisherFrame));
  ASSERT_GE(waiting.size(), 4u);
  // Equal frames that follow each other merge into one run. The third lasts 2.4 s: 0.2 s for the
  // last frame of the tug, the 2 s hold, and 0.2 s for the first frame of the next round.
  const std::vector<std::pair<int, double>> wantWaiting = {{2, 0.2}, {3, 0.2}, {2, 2.4}, {3, 0.2}};
  for (size_t i = 0; i < wantWaiting.size(); ++i) {
    EXPECT_EQ(waiting[i].first, wantWaiting[i].first) << "run " << i;
    EXPECT_NEAR(waiting[i].second, wantWaiting[i].second, 1.5 / 60.0) << "run " << i;
  }
  // Touch while frame 2 is held.
  while (fisherFrame() != 2) h().step();
  // A round takes 2.6 s, so 5.5 s of film end 0.3 s into the third round, on frame 3. Once frame 2
  // is back it stays for 2.4 s, and half a second into that is clear of both ends.
  h().step(30);
  h().tap(raft());
  ASSERT_EQ(page->status, page_8::kPulling);
  const auto pulling = runsOf(film<int>(1.5, fisherFrame));
  // Exactly three runs show that a pull plays once; a repeat would add more.
  ASSERT_EQ(pulling.size(), 3u);
  EXPECT_EQ(pulling[0].first, 3);
  EXPECT_NEAR(pulling[0].second, 0.2 - 2.0 / 60.0, 1.5 / 60.0);  // the tap took two frames
  EXPECT_EQ(pulling[1].first, 4);
  EXPECT_NEAR(pulling[1].second, 0.2, 1.5 / 60.0);
  EXPECT_EQ(pulling[2].first, 3);
  // Of the 1.5 s filmed, about 0.17 s and 0.2 s go to the first two runs, which leaves some 1.1 s
  // for the held frame.
  EXPECT_GT(pulling[2].second, 1.0);
}

TEST_F(Page8Test, CatchesAreTheDrawingInThreeSizesOrTheOtherCatch) {
  page_8* page = open();
  ASSERT_NE(page, nullptr);
  struct Kind {
    float y, side;
  };
  // Height and side of the drawing for its three catches. The scale is side / 300, so 200 gives
  // 0.667, 50 gives 0.167 and 400 gives 1.333. The indexes 0 to 2 go into seen, and 3 stands for
  // the other catch.
  const std::vector<Kind> kinds = {{300.f, 200.f}, {280.f, 50.f}, {330.f, 400.f}};
  std::set<int> seen;
  std::set<std::string> pulls;
  // Catch and pull sound can differ from cast to cast, so casting goes on until four catches and
  // three sounds have been met, or 16 casts are used up.
  for (int cast = 0; cast < 16 && (seen.size() < 4 || pulls.size() < 3); ++cast) {
    // Remembered from before this cast, because the other catch must leave the drawing's place and
    // scale as they were.
    const engine::Vec2 before = page->drawingSprite->getPosition();
    const float beforeScale = page->drawingSprite->getScaleX();
    h().clearAudio();
    pullFourTimes();
    for (const std::string& call : audio()) {
      // rfind with position 0 tests whether the call starts with the prefix. The fourth touch
      // plays a voice instead, so a cast can add at most three pull sounds.
      if (call.rfind(kPull, 0) == 0) pulls.insert(call);
    }
    if (page->fisherWithOther->isVisible()) {
      seen.insert(3);
      EXPECT_FALSE(page->fisherWithDrawing->isVisible());
      EXPECT_TRUE(played(kOtherVoice));
      EXPECT_EQ(page->drawingSprite->getPosition(), before);
      EXPECT_FLOAT_EQ(page->drawingSprite->getScaleX(), beforeScale);
    } else {
      ASSERT_TRUE(page->fisherWithDrawing->isVisible());
      EXPECT_TRUE(played(kDrawingVoice));
      const engine::Vec2 at = page->drawingSprite->getPosition();
      int kind = -1;
      for (int k = 0; k < 3; ++k) {
        if (at == engine::Vec2(340.f, kinds[k].y)) kind = k;
      }
      ASSERT_GE(kind, 0) << at.y;
      seen.insert(kind);
      EXPECT_FLOAT_EQ(page->drawingSprite->getScaleX(), kinds[kind].side / 300.f);
      EXPECT_FLOAT_EQ(page->drawingSprite->getScaleY(), kinds[kind].side / 300.f);
      EXPECT_GT(page->drawingSprite->getNumberOfRunningActions(), 0u);  // still swinging
    }
    // Casts again to leave the caught state; without it the next pullFourTimes would not reach
    // waiting.
    h().tap(beside());
  }
  EXPECT_EQ(seen.size(), 4u);
  std::set<std::string> allPulls;
  for (int n = 1; n <= 3; ++n)
    allPulls.insert(oneShot("snd/page_8/pull_" + std::to_string(n) + ".mp3"));
  EXPECT_EQ(pulls, allPulls);
}

TEST_F(Page8Test, SeagullsCryEveryNineSeconds) {
  h().clearAudio();
  page_8* page = open();
  ASSERT_NE(page, nullptr);
  // The first cry comes on opening and the others at multiples of 9 s, so at 72.1 s there have
  // been 72 / 9 + 1 = 9. Checks 0.1 s before and after 9 and 18 s pin the interval down.
  const std::vector<Moment> moments = {
      {8.9, "one cry so far", nullptr, [&] { EXPECT_EQ(playedLike(kSeagull), 1u); }},
      {9.1, "the second", nullptr, [&] { EXPECT_EQ(playedLike(kSeagull), 2u); }},
      {17.9, "two so far", nullptr, [&] { EXPECT_EQ(playedLike(kSeagull), 2u); }},
      {18.1, "the third", nullptr, [&] { EXPECT_EQ(playedLike(kSeagull), 3u); }},
      {72.1, "nine in all, of both kinds", nullptr,
       [&] {
         EXPECT_EQ(playedLike(kSeagull), 9u);
         EXPECT_TRUE(played(oneShot("snd/page_8/seagull_1.mp3")));
         EXPECT_TRUE(played(oneShot("snd/page_8/seagull_2.mp3")));
       }},
  };
  runTimeline(moments);
}

TEST_F(Page8Test, WithoutADrawingTheCatchesStillCome) {
  for (const frametest::NoDrawingCase& row : frametest::noDrawingCases()) {
    page_8* page = openWithout(row);
    ASSERT_NE(page, nullptr) << row.note;
    EXPECT_EQ(page->drawingSprite, nullptr) << row.note;
    EXPECT_FALSE(h().logContains("file exist")) << row.note;
    bool drawingCatch = false;
    // drawingSprite is null here, so the catch that would place and scale the drawing is the one
    // worth reaching. Casting goes on until it has come, for at most 12 rounds.
    for (int cast = 0; cast < 12 && !drawingCatch; ++cast) {
      pullFourTimes();
      drawingCatch = page->fisherWithDrawing->isVisible();
      h().tap(beside());
    }
    EXPECT_TRUE(drawingCatch) << row.note;
    // The tap at the end of the last round cast again, so the page has left the caught state even
    // without a drawing.
    EXPECT_EQ(page->status, page_8::kResting) << row.note;
    leaveScene();
  }
}

TEST_F(Page8Test, CloudModeHangsTheGalleryPicture) {
  page_8* page = open(true);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->pageUiCloud, nullptr);
  ASSERT_NE(page->drawingSprite, nullptr);
  // In cloud mode the picture is found under temp/, not under my/ as in the page's ordinary mode.
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "temp/page8_s.png]"));
  pullFourTimes();
  EXPECT_FALSE(page->fisherPulling->isVisible());
  removeLayerHolding(page);
}

TEST_F(Page8Test, LeavingMidwayLeavesNothingRunning) {
  struct Row {
    double at;  // seconds after opening
    int taps;   // taps on the raft once it waits
    const char* note;
  };
  // Waiting begins at 6.0 s, so the tap at 6.3 starts a pull, while at 7.0 without a tap the
  // waiting animation and the bob are both running.
  for (const Row& row : {Row{1.0, 0, "while the raft sails in"}, Row{6.3, 1, "during a pull"},
                         Row{7.0, 0, "while the fisher waits and the raft bobs"}}) {
    page_8* page = open();
    ASSERT_NE(page, nullptr);
    h().stepSeconds(row.at);
    for (int i = 0; i < row.taps; ++i) h().tap(raft());
    leaveAndExpectNothingRunning(
        {page->raftSprite, page->fisherPulling, page->wave, page->drawingSprite}, 10.0, row.note);
  }
}

TEST_F(Page8Test, ScreenshotShowsTheRaftTheFisherTheWaveAndACaughtDrawing) {
  page_8* page = open();
  ASSERT_NE(page, nullptr);
  stepUntilStatus(page_8::kWaiting);
  auto screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, page->background, {171.f + 300.f, 700.f}));
  EXPECT_TRUE(showsPicture(*screen, page->wave, {683.f, 40.f}));
  EXPECT_TRUE(showsPicture(*screen, page->raftSprite, {40.f, 100.f}));
  EXPECT_TRUE(showsPicture(*screen, page->fisherPulling, {130.f, 250.f}));
  // The drawing waits hidden with its fisher.
  EXPECT_TRUE(showsPicture(*screen, page->background, {171.f + 592.f, 620.f}));

  for (int cast = 0; cast < 12 && !page->fisherWithDrawing->isVisible(); ++cast) {
    // The other catch leaves the page in the caught state, and it has to cast again before
    // pullFourTimes can get to waiting.
    if (page->status == page_8::kCaught) h().tap(beside());
    pullFourTimes();
  }
  ASSERT_TRUE(page->fisherWithDrawing->isVisible());
  h().step();
  screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, page->fisherWithDrawing, {60.f, 300.f}));
  engine::Sprite* drawing = page->drawingSprite;
  // The drawing hangs under a fisher, which stands on the raft, and it is scaled and swinging. Its
  // centre therefore has to pass through all these transforms to be found on the screen.
  const engine::Vec2 centre = drawing->convertToWorldSpace(
      {drawing->getContentSize().width / 2.f, drawing->getContentSize().height / 2.f});
  EXPECT_TRUE(showsColour(*screen, centre, {255, 255, 255}));
}

}  // namespace
