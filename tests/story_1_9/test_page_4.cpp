// Story page 4, door and hats, driven through the harness: the layout, one whole cycle of
// knocking, opening, coming in, hopping away and closing, the hit rules, the hats of each cycle,
// the one knock loop, the door that closes again without a drawing, cloud mode and removal,
// leaving mid-cycle, and the screen.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "StoryPageTest.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/page_4.h"

namespace {

// The fixture for page 4. It names the three places the tests keep using, the centre, the
// drawing's place at the door and its place in the room, and counts knocks from the sound log. A
// visit runs in a fixed order: a tap opens the door, a tap on the drawing brings it in, a tap
// after its pop sends it hopping, and the door later closes by itself. visitAndHop goes through
// the three taps for tests that start further on.
class Page4Test : public frametest::StoryPageTest<page_4> {
 protected:
  Page4Test() : StoryPageTest(4) {}
  engine::Vec2 centre() const { return {W() / 2.f, H() / 2.f}; }
  engine::Vec2 atDoor() const { return {W() / 2.f + 150.f, H() / 2.f - 60.f}; }
  engine::Vec2 inRoom() const { return {W() / 2.f, H() / 2.f - 190.f}; }
  // The hat number of a hat picture, "img/page/page_4/page_hat<n>.png" or "..._off.png".
  static int hatNumber(const engine::Sprite* hat) {
    // Reads the single character behind the common prefix, so page_hat3.png and page_hat3_off.png
    // both give 3. A null hat gives 0, which no real hat has. Numbers of two digits would need
    // more than this.
    return hat ? hat->getResourceName()[std::string("img/page/page_4/page_hat").size()] - '0' : 0;
  }
  // Counts since the last clearAudio(), not since the page opened.
  size_t knocks() const { return playedLike("playEffect(snd/sfx/knock_"); }
  // Opens the door, brings the drawing in, waits for its pop, and sends it hopping.
  void visitAndHop() {
    // Expects a closed door with the drawing waiting behind it. The door takes this tap for
    // itself, so the drawing needs another.
    h().tap(centre() + engine::Vec2(0.f, 200.f));
    h().tap(atDoor());
    // The pop lasts 0.3 s and taps during it are ignored, so without this wait the next tap would
    // be lost and no hop would begin.
    h().stepSeconds(0.4);
    h().tap(inRoom());
  }
};

TEST_F(Page4Test, BuildsTheWallTheDoorsAndTheDrawingInItsHat) {
  page_4* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->background->getResourceName(), "img/page/page_4/page4_bg1.png");
  // The drawing's layer of 1 lies between the view at 0 and the wall at 10, so it can be seen just
  // where the wall leaves an opening. The doors at 11 and 12 come in front of the wall.
  EXPECT_EQ(page->background->getLocalZOrder(), 10);
  engine::Node* view = h().findByPicture("img/page/page_4/page4_bg2.png");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getPosition(), centre() + engine::Vec2(0.f, 10.f));
  EXPECT_EQ(view->getLocalZOrder(), 0);
  EXPECT_EQ(page->closedDoor->getLocalZOrder(), 11);
  EXPECT_TRUE(page->closedDoor->isVisible());
  EXPECT_EQ(page->openDoor->getLocalZOrder(), 12);
  EXPECT_FALSE(page->openDoor->isVisible());
  EXPECT_EQ(page->openDoor->getPosition(), centre());

  ASSERT_NE(page->drawing, nullptr);
  EXPECT_EQ(page->drawing->getPosition(), atDoor());
  EXPECT_FLOAT_EQ(page->drawing->getScaleX(), 400.f / 300.f);
  EXPECT_FLOAT_EQ(page->drawing->getScaleY(), 400.f / 300.f);
  EXPECT_EQ(page->drawing->getRotation(), -35.f);
  EXPECT_EQ(page->drawing->getLocalZOrder(), 1);  // behind the wall
  ASSERT_NE(page->hat, nullptr);
  EXPECT_EQ(page->hat->getParent(), page->drawing);
  // The hat is a child of the drawing, so this is in the picture's own coordinates: half of its
  // 300 points across and 50 above its top. It leans and scales along with the drawing.
  EXPECT_EQ(page->hat->getPosition(), engine::Vec2(150.f, 350.f));
  EXPECT_EQ(page->hat->getLocalZOrder(), 1);
  ASSERT_NE(page->hatOff, nullptr);
  EXPECT_EQ(page->hatOff->getPosition(), centre() + engine::Vec2(-300.f, 80.f));
  EXPECT_EQ(page->hatOff->getLocalZOrder(), 12);
  EXPECT_FALSE(page->hatOff->isVisible());
  const int n = hatNumber(page->hat);
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 4);
  // The hat left in the room must be the one the drawing wore, so the two pictures share a number.
  EXPECT_EQ(page->hatOff->getResourceName(),
            "img/page/page_4/page_hat" + std::to_string(n) + "_off.png");
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/page4_s.png]"));
}

TEST_F(Page4Test, OneWholeCycle) {
  page_4* page = open();
  h().clearAudio();
  // Lives outside the entries because one of them writes it and a later one reads it.
  int firstHat = 0;
  runTimeline({
      {1.4, "no knock yet", {}, [&] { EXPECT_EQ(knocks(), 0u); }},
      {1.6,
       "the first knock wobbles the door",
       {},
       [&] {
         // The first knock is due at 1.5 s and the next at 5.5 s, so the entries just before and
         // after those times fix them to a tenth of a second.
         EXPECT_EQ(knocks(), 1u);
         EXPECT_GT(page->closedDoor->getScale(), 1.f);
         EXPECT_LE(page->closedDoor->getScale(), 1.05f);
       }},
      {3.6,
       "the wobble lasted 2 s",
       {},
       [&] {
         // The wobble began at 1.5 s and ends at 3.5 s, and must leave the scale at exactly 1 so
         // that repeated knocks do not make the door grow.
         EXPECT_EQ(page->closedDoor->getNumberOfRunningActions(), 0u);
         EXPECT_EQ(page->closedDoor->getScale(), 1.f);
       }},
      {5.4, "not 4 s after the first knock yet", {}, [&] { EXPECT_EQ(knocks(), 1u); }},
      {5.6, "knocking every 4 s", {}, [&] { EXPECT_EQ(knocks(), 2u); }},
      {6.0, "a tap on the door opens it", [&] { h().tap(centre() + engine::Vec2(0.f, 200.f)); },
       [&] {
         // Opening must also end the knock loop: the knocks due at 9.5 and 13.5 s stay away, which
         // the entry at 14.0 s checks.
         EXPECT_FALSE(page->closedDoor->isVisible());
         EXPECT_TRUE(page->openDoor->isVisible());
         EXPECT_TRUE(played(oneShot("snd/sfx/door_open1.mp3")));
         EXPECT_EQ(page->drawing->getPosition(), atDoor());
       }},
      {14.0, "the open door ends the knocking", {}, [&] { EXPECT_EQ(knocks(), 2u); }},
      {14.1, "a tap on the drawing brings it in",
       [&] {
         h().clearAudio();
         h().tap(atDoor());
       },
       [&] {
         EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
         // Above the wall and both doors, so the drawing now stands in the room in front of them.
         EXPECT_EQ(page->drawing->getLocalZOrder(), 15);
         EXPECT_EQ(page->drawing->getRotation(), 0.f);
         EXPECT_EQ(page->drawing->getPosition(), inRoom());
       }},
      {14.2, "a tap while it pops does nothing", [&] { h().tap(inRoom()); },
       [&] {
         // A tap that counted would have taken the hat off and played a second voice line.
         ASSERT_NE(page->hat, nullptr);
         EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
       }},
      {14.5,
       "it stands in the room at its picture's own size",
       {},
       [&] {
         EXPECT_EQ(page->drawing->getNumberOfRunningActions(), 0u);
         EXPECT_FLOAT_EQ(page->drawing->getScaleX(), 1.f);
         EXPECT_FLOAT_EQ(page->drawing->getScaleY(), 1.f);
       }},
      {14.6, "a second tap: the hat stays behind and the drawing hops off",
       [&] {
         // Read before the tap, because the tap sets page->hat to null.
         firstHat = hatNumber(page->hat);
         h().clearAudio();
         h().tap(inRoom());
       },
       [&] {
         EXPECT_EQ(page->hat, nullptr);
         // The hat is really detached from the drawing, not just forgotten by the page.
         EXPECT_TRUE(page->drawing->getChildren().empty());
         EXPECT_TRUE(page->hatOff->isVisible());
         EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
       }},
      {15.9,
       "footsteps every 0.45 s",
       {},
       [&] { EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_frog3.mp3")), 2u); }},
      {17.4,
       "six footsteps in all",
       {},
       [&] { EXPECT_EQ(playedLike(oneShot("snd/sfx/foot_frog3.mp3")), 6u); }},
      {17.6,
       "3 s of hopping end out of sight with the room sound",
       {},
       [&] {
         // The hop starts at 14.6 s and takes 3 s, ending 200 points beyond the right-hand edge.
         // Footsteps fall every 0.45 s from 15.05 to 17.3 s, hence two by 15.9 s and six by 17.4
         // s.
         EXPECT_EQ(page->drawing->getPosition(), engine::Vec2(W() + 200.f, H() / 2.f - 190.f));
         EXPECT_EQ(playedLike("playEffect(snd/sfx/room_"), 1u);
       }},
      {21.9, "the door is still open", {}, [&] { EXPECT_TRUE(page->openDoor->isVisible()); }},
      {22.2,
       "4.5 s later the door closes and the drawing waits outside in a new hat",
       {},
       [&] {
         // The hop ended at 17.6 s and the door waits 4.5 s more, so it closes at 22.1 s.
         EXPECT_TRUE(page->closedDoor->isVisible());
         EXPECT_FALSE(page->openDoor->isVisible());
         EXPECT_TRUE(played(oneShot("snd/sfx/door_close.mp3")));
         EXPECT_EQ(page->drawing->getPosition(), atDoor());
         EXPECT_EQ(page->drawing->getRotation(), -35.f);
         // The drawing comes back on layer 2 instead of the 1 it started on, still behind the wall
         // at 10.
         EXPECT_EQ(page->drawing->getLocalZOrder(), 2);
         EXPECT_FLOAT_EQ(page->drawing->getScaleX(), 1.f);
         ASSERT_NE(page->hat, nullptr);
         EXPECT_EQ(page->hat->getParent(), page->drawing);
         EXPECT_EQ(hatNumber(page->hatOff), hatNumber(page->hat));
         EXPECT_FALSE(page->hatOff->isVisible());
         // One hat left behind at a time: the old one went.
         EXPECT_EQ(h().findAllByPicture("img/page/page_4/page_hat" + std::to_string(firstHat) +
                                        "_off.png")
                       .size(),
                   hatNumber(page->hatOff) == firstHat ? 1u : 0u);
         // The log was last emptied at 14.6 s. The knocking resumes at 24.6 s, 2.5 s after the
         // door closed, and goes on at 28.6 and 32.6 s. A loop surviving from before the visit
         // would add to the three knocks expected by 32.7 s.
         EXPECT_EQ(knocks(), 0u);
       }},
      {24.4, "not 2.5 s after the door closed yet", {}, [&] { EXPECT_EQ(knocks(), 0u); }},
      {24.7,
       "the knocking starts again 2.5 s after the door closed",
       {},
       [&] { EXPECT_EQ(knocks(), 1u); }},
      {28.5, "the next knock 4 s later", {}, [&] { EXPECT_EQ(knocks(), 1u); }},
      {28.7, "", {}, [&] { EXPECT_EQ(knocks(), 2u); }},
      {32.7, "one loop only: a knock every 4 s", {}, [&] { EXPECT_EQ(knocks(), 3u); }},
  });
}

// The values of `samples` that are higher than the one before and not lower than the one after,
// with their times.
std::vector<std::pair<double, float>> peaksOf(
    const std::vector<std::pair<double, float>>& samples) {
  std::vector<std::pair<double, float>> peaks;
  // The bound is written as i + 1 < size() because size() - 1 would wrap round to a huge number
  // for an empty list. The first and last samples are never peaks, as each lacks a neighbour.
  for (size_t i = 1; i + 1 < samples.size(); ++i) {
    // Greater than the one before but merely not lower than the one after: a top that is flat over
    // two frames counts once, at its first frame.
    if (samples[i].second > samples[i - 1].second && samples[i].second >= samples[i + 1].second) {
      peaks.push_back(samples[i]);
    }
  }
  return peaks;
}

TEST_F(Page4Test, EachKnockWobblesTheDoorFourTimesInTwoSeconds) {
  page_4* page = open();
  h().clearAudio();
  // Stops on the frame that knocks, so the film below starts together with the wobble.
  stepUntil([&] { return knocks() > 0; }, 3.4);
  ASSERT_EQ(knocks(), 1u);
  // Up to 1.05 over 0.35 s, back to 1 over 0.15 s, four times.
  const auto scale = film<float>(2.4, [&] { return page->closedDoor->getScale(); });
  const auto peaks = peaksOf(scale);
  ASSERT_EQ(peaks.size(), 4u);
  for (size_t i = 0; i < peaks.size(); ++i) {
    // The tops are expected at 0.35, 0.85, 1.35 and 1.85 s, each within a frame and a half.
    EXPECT_NEAR(peaks[i].first, 0.35 + 0.5 * i, 1.5 / 60.0) << "wobble " << i;
    EXPECT_NEAR(peaks[i].second, 1.05f, 0.002f) << "wobble " << i;
  }
  for (double back : {0.5, 1.0, 1.5}) {
    // Starts above any scale the door reaches, so a window without samples stays at 2 and fails.
    float lowest = 2.f;
    for (const auto& [t, v] : scale) {
      if (std::abs(t - back) < 1.5 / 60.0) lowest = std::min(lowest, v);
    }
    EXPECT_NEAR(lowest, 1.f, 0.002f) << back;
  }
  // The last wobble ends at 2.0 s. Starting at 2.03 s leaves about two frames for it to settle,
  // after which the scale must not move.
  EXPECT_TRUE(throughout(scale, 2.03, 2.4, 1.f));
}

TEST_F(Page4Test, TheDrawingPopsAsItComesInAndHopsSevenTimesAcrossTheRoom) {
  page_4* page = open();
  // Two cycles, because the pop starts from a different scale in the first than in later ones.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    h().tap(centre() + engine::Vec2(0.f, 200.f));
    h().tap(atDoor());
    ASSERT_EQ(page->drawing->getPosition(), inRoom());
    // To 1.1 over 0.15 s, then to 1 (its picture's own size) over 0.15 s; from 400 / 300 in the
    // first cycle, from 1 in later ones.
    const float from = cycle == 0 ? 400.f / 300.f : 1.f;
    const auto pop = film<float>(0.5, [&] { return page->drawing->getScaleX(); });
    for (const auto& [t, v] : pop) {
      const double phase = t + 1.0 / 60.0;  // the tap's second frame ran the first step
      // Halfway through the first part, at 0.075 s, the first cycle expects 1.333 - 0.117 = 1.217
      // and later ones 1.05. The first cycle thus shrinks to 1.1 where the others grow to it.
      const float want = phase < 0.15  ? from + (1.1f - from) * static_cast<float>(phase / 0.15)
                         : phase < 0.3 ? 1.1f - 0.1f * static_cast<float>((phase - 0.15) / 0.15)
                                       : 1.f;
      EXPECT_NEAR(v, want, 0.03f) << "at " << t;
    }
    EXPECT_FLOAT_EQ(page->drawing->getScaleY(), 1.f);

    // Seven hops of 80 points over 3 s, straight across to W + 200.
    h().tap(inRoom());
    const float ground = H() / 2.f - 190.f;
    // Measured from the floor of the room so that the peaks are hop heights. The film runs 3.1 s,
    // a little longer than the hop, so the last landing is in it.
    const auto hop = film<float>(3.1, [&] { return page->drawing->getPositionY() - ground; });
    const auto peaks = peaksOf(hop);
    ASSERT_EQ(peaks.size(), 7u);
    for (size_t i = 0; i < peaks.size(); ++i) {
      // The tap's second frame ran the hop's first step.
      EXPECT_NEAR(peaks[i].first + 1.0 / 60.0, (i + 0.5) * 3.0 / 7.0, 2.0 / 60.0) << "hop " << i;
      EXPECT_NEAR(peaks[i].second, 80.f, 1.5f) << "hop " << i;
    }
    EXPECT_EQ(page->drawing->getPosition(), engine::Vec2(W() + 200.f, ground));
    // Outlasts the 4.5 s before the door closes. The next cycle begins with a tap on the closed
    // door, so the check after it has to end the test if the door is still open.
    h().stepSeconds(4.6);
    ASSERT_TRUE(page->closedDoor->isVisible());
  }
}

TEST_F(Page4Test, EveryHatKnockAndRoomSoundCanComeUp) {
  page_4* page = open();
  std::set<int> hats;
  for (int i = 0; i < 40; ++i) {
    // Called directly, with no frames in between, so forty hat choices take no visits. One call
    // shows a single hat, so the set has to be gathered over many.
    page->closedoor();
    ASSERT_EQ(hatNumber(page->hatOff), hatNumber(page->hat));
    hats.insert(hatNumber(page->hat));
  }
  EXPECT_EQ(hats, (std::set<int>{1, 2, 3, 4}));
  // Removes the sounds logged by the door closing forty times.
  h().clearAudio();
  for (int i = 0; i < 40; ++i) {
    page->doorknockSound();
    page->playRoomSound();
  }
  std::set<std::string> sounds;
  for (const std::string& call : audio()) {
    // Keeps the two kinds of sound in question and ignores any other call in the log.
    if (call.rfind("playEffect(snd/sfx/knock_", 0) == 0 ||
        call.rfind("playEffect(snd/sfx/room_", 0) == 0) {
      sounds.insert(call);
    }
  }
  // Three knocks and six room sounds. Comparing whole sets fails both when one never comes up and
  // when an unexpected number does.
  std::set<std::string> all;
  for (int n = 1; n <= 3; ++n) all.insert(oneShot("snd/sfx/knock_" + std::to_string(n) + ".mp3"));
  for (int n = 1; n <= 6; ++n) all.insert(oneShot("snd/sfx/room_" + std::to_string(n) + ".mp3"));
  EXPECT_EQ(sounds, all);
}

TEST_F(Page4Test, TheDoorGoesFirstAndTheDrawingOnlyAnswersThroughTheOpenDoor) {
  struct Row {
    const char* what;
    engine::Vec2 offset;  // from the centre of the screen
    bool opens;
  };
  // The closed door spans 230 points either side of the middle; the leaning drawing's box
  // reaches from about W/2 - 128 to W/2 + 428.
  for (const Row& row :
       {Row{"on the door and the drawing", {100.f, -60.f}, true},
        Row{"on the drawing beside the door", {300.f, -60.f}, false},
        Row{"on the wall", {-400.f, 0.f}, false}, Row{"the door's edge", {229.f, 0.f}, true}}) {
    SCOPED_TRACE(row.what);
    page_4* page = open();
    h().tap(centre() + row.offset);
    // At 100 points the tap is on door and drawing alike and the door takes it. At 300 it is
    // beyond the door's 230 points but on the drawing, which must not answer while the door is
    // closed. 229 is just inside the door's edge.
    EXPECT_EQ(page->closedDoor->isVisible(), !row.opens);
    EXPECT_EQ(page->drawing->getPosition(), atDoor());  // never on the same tap
    EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 0u);
    leaveScene();
    h().clearAudio();
  }
}

TEST_F(Page4Test, TapsDuringThePopOrTheHopDoNothing) {
  page_4* page = open();
  visitAndHop();
  h().stepSeconds(1.0);
  // Taken in mid-hop, so the tap really lands on the moving drawing and is not ignored for missing
  // it.
  const engine::Vec2 p = page->drawing->getPosition();
  h().clearAudio();
  h().tap(p);
  EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 0u);
  // 1.0 and 2.2 s together pass the 3 s of one hop. Had the tap started the hop afresh, the
  // drawing would still be on its way.
  h().stepSeconds(2.2);
  EXPECT_EQ(page->drawing->getPosition(), engine::Vec2(W() + 200.f, H() / 2.f - 190.f));
}

TEST_F(Page4Test, LaterCyclesShowTheDrawingAtItsOwnSizeWithMatchingHats) {
  page_4* page = open();
  std::vector<int> hats;
  for (int cycle = 0; cycle < 4; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    ASSERT_NE(page->hat, nullptr);
    EXPECT_EQ(hatNumber(page->hatOff), hatNumber(page->hat));
    hats.push_back(hatNumber(page->hat));
    // The enlarged size belongs to the first cycle alone: the pop ends at scale 1 and the later
    // cycles keep it.
    EXPECT_FLOAT_EQ(page->drawing->getScaleX(), cycle == 0 ? 400.f / 300.f : 1.f);
    EXPECT_EQ(page->drawing->getLocalZOrder(), cycle == 0 ? 1 : 2);
    visitAndHop();
    // The hop, the wait before the door closes and a small margin, so each round starts with the
    // door just closed.
    h().stepSeconds(3.0 + 4.5 + 0.2);
    EXPECT_TRUE(page->closedDoor->isVisible());
  }
  for (int n : hats) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4);
  }
}

TEST_F(Page4Test, WithoutADrawingTheOpenDoorClosesAgainAndTheKnockingGoesOn) {
  for (const auto& c : frametest::noDrawingCases()) {
    SCOPED_TRACE(c.note);
    page_4* page = openWithout(c);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->drawing, nullptr);
    EXPECT_EQ(page->hat, nullptr);
    // The hat for the room exists even when there is no drawing to leave it behind.
    ASSERT_NE(page->hatOff, nullptr);
    h().clearAudio();
    h().stepSeconds(1.6);
    EXPECT_EQ(knocks(), 1u);
    h().tap(centre());
    EXPECT_TRUE(page->openDoor->isVisible());
    // Taps in the empty room do nothing.
    h().tap(inRoom());
    // The two taps above take frames as well, so together with them this stops just short of 3 s
    // after the door opened.
    h().stepSeconds(2.85);
    EXPECT_EQ(playedLike("playEffect(snd/sfx/room_"), 0u);
    h().stepSeconds(0.15);  // 3 s after the door opened, as long as a visit would take
    EXPECT_EQ(playedLike("playEffect(snd/sfx/room_"), 1u);
    EXPECT_EQ(playedLike("playEffect(snd/sfx/foot_frog3"), 0u);
    // No one came in, so no hat is left in the room.
    EXPECT_FALSE(page->hatOff->isVisible());
    h().stepSeconds(4.6);
    EXPECT_TRUE(page->closedDoor->isVisible());
    EXPECT_TRUE(played(oneShot("snd/sfx/door_close.mp3")));
    h().clearAudio();
    // The door closed about 4.5 s after the room sound, and the first new knock follows 2.5 s
    // later.
    h().stepSeconds(2.6);
    EXPECT_EQ(knocks(), 1u);
    // Two more periods of 4 s bring two more knocks. A second loop running alongside would give a
    // higher count.
    h().stepSeconds(8.0);
    EXPECT_EQ(knocks(), 3u);  // one loop, every 4 s
    EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 0u);
    leaveScene();
  }
}

TEST_F(Page4Test, CloudModeUsesTheGalleryPictureAndRemovalStopsTheKnocking) {
  page_4* page = open(true);
  ASSERT_NE(page->drawing, nullptr);
  // Opened this way, the page takes its picture from the temp folder, not from the my folder used
  // otherwise.
  EXPECT_EQ(page->drawing->getResourceName(), h().writablePath() + "temp/page4_s.png");
  EXPECT_FALSE(page->isRemoved);
  h().stepSeconds(1.6);
  EXPECT_EQ(knocks(), 1u);

  // A knock step that falls due after the flag is set does nothing and schedules nothing.
  page->isRemoved = true;
  h().clearAudio();
  // The knock at 1.5 s has the next one due at 5.5 s. This wait reaches about 5.7 s, so that step
  // falls due while the flag is set.
  h().stepSeconds(4.1);
  EXPECT_EQ(knocks(), 0u);
  EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
  // Clearing the flag shows that the loop has ended and was not merely silenced: in two further
  // periods no knock comes back.
  page->isRemoved = false;
  h().stepSeconds(8.0);
  EXPECT_EQ(knocks(), 0u);

  removeLayerHolding(page);
  // The flag sits in the shared Management object, which outlives the page, so the removal has to
  // reset it.
  EXPECT_FALSE(Management::sharedManagement()->isOverlayOpen);
}

TEST_F(Page4Test, RemovingThePageFromAboveTheGalleryMidLoopLeavesNothingBehind) {
  page_4* page = open(true);
  // Between the knocks at 1.5 and 5.5 s, so a step of the loop is pending when the page goes. The
  // 10 s that follow reach well past its time.
  h().stepSeconds(2.0);
  page->RemoveLayer();
  EXPECT_TRUE(leavesNothingBehind(10.0));
}

TEST_F(Page4Test, LeavingMidCycleLeavesNothingBehind) {
  struct Row {
    const char* when;
    double after;  // seconds after the hop began
  };
  for (const Row& row :
       {Row{"while it pops", -0.35}, Row{"while it hops", 1.0},
        Row{"waiting for the door to close", 5.0}, Row{"waiting for the knocking", 8.0}}) {
    SCOPED_TRACE(row.when);
    open();
    // A negative time just selects this branch and its size is not used: the test leaves straight
    // after the drawing is tapped, while it still pops.
    if (row.after < 0) {
      h().tap(centre());
      h().tap(atDoor());
    } else {
      visitAndHop();
      // The hop takes 3 s, the door closes at 7.5 s and the knocking resumes at 10 s. Waiting 1, 5
      // and 8 s therefore lands once in each stretch.
      h().stepSeconds(row.after);
    }
    // Twelve seconds are longer than the 10 s from the start of a hop to the next knock, so any
    // step left over from the cycle would come due.
    EXPECT_TRUE(leavesNothingBehind(12.0));
  }
}

TEST_F(Page4Test, TheScreenShowsTheDrawingThroughTheDoorwayAndInTheRoom) {
  page_4* page = open();
  h().step(3);
  const engine::Color3B white(255, 255, 255);
  auto screen = screenshot();
  // Door closed: the drawing peeks through the gap right of the door; the wall and the door show.
  EXPECT_TRUE(showsColour(*screen, atDoor() + engine::Vec2(130.f, 0.f), white));
  // 50 points left of the drawing's place is 100 right of the centre, within the door's 230
  // points. The point tested before it lies 280 from the centre, past the door's edge.
  EXPECT_FALSE(showsColour(*screen, atDoor() + engine::Vec2(-50.f, 0.f), white));
  EXPECT_TRUE(showsPicture(*screen, page->closedDoor, engine::Vec2(40.f, 560.f)));
  EXPECT_TRUE(showsPicture(*screen, page->background, engine::Vec2(283.f, 384.f)));

  h().tap(centre());
  h().step(2);
  // A screenshot is a still picture, so each change on the page needs a new one.
  screen = screenshot();
  // Door open: the drawing at the door shows through the whole doorway.
  EXPECT_TRUE(showsColour(*screen, atDoor() + engine::Vec2(-50.f, 0.f), white));
  EXPECT_TRUE(showsPicture(*screen, page->openDoor, engine::Vec2(40.f, 300.f)));
  // And the view fills the doorway above it, up to its right-hand edge.
  auto* view = static_cast<engine::Sprite*>(h().findByPicture("img/page/page_4/page4_bg2.png"));
  // showsPicture wants a point in the sprite's own coordinates, so the screen point near the
  // doorway's upper right is converted first.
  EXPECT_TRUE(
      showsPicture(*screen, view, view->convertToNodeSpace(centre() + engine::Vec2(325.f, 250.f))));

  h().tap(atDoor());
  // Lets the pop finish, so the drawing is back at its own 300 points. It then reaches 150 below
  // its middle, and the point 140 below it is just inside.
  h().stepSeconds(0.4);
  screen = screenshot();
  // In the room, in front of everything, with its hat on top.
  EXPECT_TRUE(showsColour(*screen, inRoom() + engine::Vec2(0.f, -140.f), white));
  EXPECT_TRUE(showsPicture(*screen, page->hat, engine::Vec2(10.f, 80.f)));
}

}  // namespace
