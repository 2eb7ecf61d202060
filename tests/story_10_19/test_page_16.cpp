// Story page 16, skewer, driven through the harness: one character from its arrival to the last
// bite, the threading table and its flights, the three characters in turn, the slot rule when
// copies cannot be made, the three ways of finding the drawing, leaving mid-animation and the
// layout on screen.

#include <functional>
#include <string>

#include "PageTestSupport.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_16.h"

namespace {

using pagetest::Drawing;

// Drives one page_16 through its phases and checks each against the clock, the sprites on screen
// and the recorded sounds. The helpers share no state beyond the page they are given, and they
// build on each other: thread() fills the stick, feed() waits for kFull and taps it to the mouth,
// eat() takes the bites and expects kFinished. They must run in that order, because each one's
// taps mean something only in the phase the one before it leaves behind. Time moves in 60 frames a
// second, so the tests state moments as seconds since the page opened or as counted frames.
class Page16Test : public pagetest::StoryPageTest {
 protected:
  // ASSERT_ macros work only in functions returning void, so a null page is recorded with EXPECT_
  // here and the pointer is returned either way.
  page_16* openPage16(Drawing mode = Drawing::Story) {
    page_16* page = open<page_16>(16, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  // One fixed point serves for threading, feeding and biting alike: what a tap does in these tests
  // depends on the page's phase, not on where it lands.
  void touch() { tapAt({300.f, 400.f}); }
  // The look is 0 on arrival, 1 from the tap that brings the skewer to the mouth and 2 after the
  // last bite, so face(2, 0) is page16_chr2_0.png.
  std::string face(int character, int look) const {
    return "img/page/page_16/page16_chr" + std::to_string(character) + "_" + std::to_string(look) +
           ".png";
  }
  // The phase alone is not enough: it is kThreading as soon as the stick appears, yet taps are
  // ignored for the 0.65 s of the rise. The second character's glow runs its action on its own
  // node, so it does not keep this false. The null check must come first, since there is no stick
  // between meals.
  bool risen(page_16* page) const {
    return page->skewerPhase == page_16::kThreading && page->stick &&
           page->stick->getNumberOfRunningActions() == 0;
  }
  // Waits for the risen stick and threads all five pieces.
  void thread(page_16* page) {
    // The stick is ready 1.5 + 1.5 + 0.65 = 3.65 s after the page opens, well inside the limit. A
    // failed ASSERT_ returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(stepUntil([&] { return risen(page); }, 6.0));
    for (int i = 0; i < page_16::kPieceCount; ++i) touch();
  }
  // Waits for the full skewer, feeds it and waits until eating may start.
  void feed(page_16* page) {
    // The skewer turns full 1 s after the fifth piece, and the move to the mouth takes another
    // second, so each wait has about half a second to spare.
    ASSERT_TRUE(stepUntil([&] { return page->skewerPhase == page_16::kFull; }, 1.5));
    touch();
    ASSERT_TRUE(stepUntil([&] { return page->skewerPhase == page_16::kEating; }, 1.5));
  }
  void eat(page_16* page) {
    // Bites need no wait between them. The page counts taps, not sprites, so five are needed even
    // when some slots are empty.
    for (int i = 0; i < page_16::kPieceCount; ++i) touch();
    EXPECT_EQ(page->skewerPhase, page_16::kFinished);
  }
  // Counts sprites, which can be fewer than pieceCount: with no drawing, five taps give a
  // pieceCount of 5 but only two filled slots.
  size_t filledSlots(const page_16* page) const {
    size_t n = 0;
    for (engine::Sprite* s : page->pieces) n += s != nullptr;
    return n;
  }
};

TEST_F(Page16Test, OneCharacterFromArrivalToTheLastBite) {
  page_16* page = openPage16();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  // Looks the glow up afresh on each call, and gives 0 when there is none, which fails the checks
  // near 1 and 1.1. With the second stick appearing at about 10.88 s, the peak is due at 10.88 +
  // 0.55 = 11.43 s, normal size at 11.98 s, the end of the 2 s rest at 13.98 s and the next peak
  // at 14.53 s.
  auto glowScale = [&] {
    engine::Node* glow = h().findByPicture("img/page/page_16/page16_stick2_1.png");
    return glow ? glow->getScale() : 0.f;
  };
  // Each row holds a time, a description, an optional action and a check that sees the result of
  // that action. State carries over from row to row, so the rows have to stay in time order.
  runTimeline({
      {0.0, "the page waits for the first character", [&] { touch(); },
       [&] {
         engine::Node* scene = h().findByPicture("img/page/page_16/page16_2.png");
         ASSERT_NE(scene, nullptr);
         EXPECT_EQ(scene->getPosition(), engine::Vec2(W / 2.f, H / 2.f));
         EXPECT_EQ(scene->getLocalZOrder(), 10);
         EXPECT_EQ(page->skewerPhase, page_16::kWaiting);
         EXPECT_EQ(page->character, nullptr);
         EXPECT_EQ(page->pieceCount, 0);
       }},
      {1.45, "nobody yet just before 1.5 s", nullptr, [&] { EXPECT_EQ(page->character, nullptr); }},
      {1.55, "the first character pops up with its voice", nullptr,
       [&] {
         ASSERT_NE(page->character, nullptr);
         EXPECT_EQ(page->character->getResourceName(), face(1, 0));
         EXPECT_EQ(page->character->getPosition(), engine::Vec2(W / 2.f - 23.f, H / 2.f + 140.f));
         EXPECT_EQ(page->character->getLocalZOrder(), 11);
         EXPECT_GT(page->character->getScale(), 1.f);  // the pop
         EXPECT_EQ(playedLike("playEffect(snd/page_16/char_1_1.mp3"), 1u);
         EXPECT_EQ(page->stick, nullptr);
       }},
      {1.65, "its pop peaks at 1.05 after 0.15 s", nullptr,
       [&] { EXPECT_NEAR(page->character->getScale(), 1.05f, 0.005f); }},
      {1.82, "and is back to 1 after 0.3 s", nullptr,
       [&] {
         EXPECT_FLOAT_EQ(page->character->getScale(), 1.f);
         EXPECT_EQ(page->character->getNumberOfRunningActions(), 0u);
       }},
      {2.95, "no stick yet just before 1.5 s", nullptr, [&] { EXPECT_EQ(page->stick, nullptr); }},
      {3.05, "1.5 s later the stick rises; the first character says a mascot voice", nullptr,
       [&] {
         ASSERT_NE(page->stick, nullptr);
         EXPECT_EQ(page->skewerPhase, page_16::kThreading);
         EXPECT_EQ(page->stick->getPositionX(), W / 2.f + 200.f);
         // The narrow range from -820 to -800 fits a stick only a few frames into its pull-back;
         // by 3.2 s it must be below -830.
         EXPECT_LE(page->stick->getPositionY(), H / 2.f - 800.f);
         EXPECT_GT(page->stick->getPositionY(), H / 2.f - 820.f);
         EXPECT_EQ(page->stick->getLocalZOrder(), 12);
         // The expected text stops before the end of the file name, so any voice with this prefix
         // counts.
         EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_16/light.mp3"), 0u);
       }},
      {3.2, "it first pulls back below where it started", nullptr,
       [&] { EXPECT_LT(page->stick->getPositionY(), H / 2.f - 830.f); }},
      {3.3, "a tap while it rises threads nothing", [&] { touch(); },
       [&] { EXPECT_EQ(page->pieceCount, 0); }},
      {3.55, "nor one near the end of its 0.65 s rise", [&] { touch(); },
       [&] {
         // The phase is already kThreading here, so it is the unfinished rise that makes the page
         // refuse this tap.
         EXPECT_EQ(page->pieceCount, 0);
         // Halfway between about -800 and the resting place at -100 is -450, so the stick is in
         // the second half of its way.
         EXPECT_GT(page->stick->getPositionY(), H / 2.f - 450.f);
       }},
      {3.75, "risen: each tap threads a piece, also while the earlier ones still fly",
       [&] {
         // Checked before the taps, to prove that the stick has come to rest when the first piece
         // is threaded.
         EXPECT_EQ(page->stick->getPosition(), engine::Vec2(W / 2.f + 200.f, H / 2.f - 100.f));
         h().clearAudio();
         for (int i = 0; i < 5; ++i) touch();
       },
       [&] {
         EXPECT_EQ(page->pieceCount, 5);
         EXPECT_EQ(filledSlots(page), 5u);
         EXPECT_EQ(playedLike("playEffect(snd/page_16/chop_1.mp3"), 5u);
         EXPECT_TRUE(h().logContains("cntObj [0]"));
         EXPECT_TRUE(h().logContains("cntObj [4]"));
         // The drawing takes slots 0, 2 and 4 and food takes 1 and 3, hence three copies among
         // five pieces.
         EXPECT_EQ(drawingCopies(), 3u);
       }},
      {3.95, "a sixth tap on the full skewer does nothing", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->pieceCount, 5);
         EXPECT_EQ(page->skewerPhase, page_16::kThreading);
       }},
      {4.8, "not full yet just before 1 s after the fifth piece", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->skewerPhase, page_16::kThreading);
         // Had the tap been accepted, the stick would already be at its mouth scale of 0.4.
         EXPECT_FLOAT_EQ(page->stick->getScale(), 1.f);
       }},
      {4.98, "1 s after the fifth piece the skewer is full", nullptr,
       [&] { EXPECT_EQ(page->skewerPhase, page_16::kFull); }},
      {5.0, "a tap brings it to the mouth",
       [&] {
         // Without this the voice from the stick's arrival would be counted too, giving 2 instead
         // of 1.
         h().clearAudio();
         touch();
       },
       [&] {
         EXPECT_EQ(page->skewerPhase, page_16::kMoving);
         // Scale, place and tilt already have their final values right after the tap; the second
         // in kMoving is a wait before biting, not a visible journey.
         EXPECT_FLOAT_EQ(page->stick->getScale(), 0.4f);
         EXPECT_EQ(page->stick->getPosition(), engine::Vec2(W / 2.f + 160.f, H / 2.f + 160.f));
         EXPECT_FLOAT_EQ(page->stick->getRotation(), 30.f);
         EXPECT_EQ(page->character->getResourceName(), face(1, 1));
         EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
       }},
      {5.5, "taps during the next second do nothing", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->skewerPhase, page_16::kMoving);
         EXPECT_EQ(page->pieceCount, 5);
       }},
      {5.93, "up to its end", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->skewerPhase, page_16::kMoving);
         EXPECT_EQ(page->pieceCount, 5);
       }},
      {6.1, "the top piece, the last copy threaded, goes first",
       [&] {
         h().clearAudio();
         touch();
       },
       [&] {
         EXPECT_EQ(page->skewerPhase, page_16::kEating);
         EXPECT_EQ(page->pieceCount, 4);
         // Bites empty the highest filled slot first: the count falls from 5 to 4 and slot 4 is
         // cleared.
         EXPECT_EQ(page->pieces[4], nullptr);
         EXPECT_EQ(drawingCopies(), 2u);
         EXPECT_EQ(playedLike("playEffect(snd/page_16/eat_1.mp3"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_16/char_1_2.mp3"), 0u);
       }},
      {6.2, "the second bite also says the character's second line", [&] { touch(); },
       [&] {
         EXPECT_EQ(page->pieceCount, 3);
         EXPECT_EQ(drawingCopies(), 2u);  // slot 3 was food
         EXPECT_EQ(playedLike("playEffect(snd/page_16/char_1_2.mp3"), 1u);
       }},
      {6.3, "three more bites empty the stick",
       [&] {
         for (int i = 0; i < 3; ++i) touch();
       },
       [&] {
         EXPECT_EQ(page->pieceCount, 0);
         EXPECT_EQ(page->skewerPhase, page_16::kFinished);
         EXPECT_EQ(page->stick, nullptr);
         // The member being null does not prove that the sprite has left the scene, so the picture
         // is searched for as well.
         EXPECT_TRUE(h().findAllByPicture("img/page/page_16/page16_stick1.png").empty());
         EXPECT_EQ(page->character->getResourceName(), face(1, 2));
         EXPECT_EQ(playedLike("playEffect(snd/page_16/full_1.mp3"), 1u);
         // The sounds were last cleared just before the first bite, so this covers 1 + 1 + 3 = 5
         // bites.
         EXPECT_EQ(playedLike("playEffect(snd/page_16/eat_1.mp3"), 5u);
         EXPECT_EQ(drawingCopies(), 0u);
       }},
      {6.5, "a tap when finished does nothing", [&] { touch(); },
       [&] { EXPECT_EQ(page->skewerPhase, page_16::kFinished); }},
      {9.3, "the full face stays until 3 s after the last bite", nullptr,
       [&] {
         EXPECT_EQ(page->charNumber, 1);
         EXPECT_EQ(page->character->getResourceName(), face(1, 2));
       }},
      {9.5, "3 s after the last bite the second character comes", nullptr,
       [&] {
         EXPECT_EQ(page->charNumber, 2);
         EXPECT_EQ(page->character->getResourceName(), face(2, 0));
         EXPECT_EQ(playedLike("playEffect(snd/page_16/char_2_1.mp3"), 1u);
         // The old face must be gone, not merely covered by the new one.
         EXPECT_EQ(h().findAllByPicture(face(1, 2)).size(), 0u);
       }},
      {10.8, "no stick just before 1.5 s", nullptr, [&] { EXPECT_EQ(page->stick, nullptr); }},
      {11.0, "and its glowing stick 1.5 s after", nullptr,
       [&] {
         ASSERT_NE(page->stick, nullptr);
         EXPECT_EQ(page->stick->getResourceName(), "img/page/page_16/page16_stick2.png");
         EXPECT_EQ(playedLike("playEffect(snd/page_16/light.mp3"), 1u);
       }},
      // The glow swells to 1.1 and back over 0.55 s each way, rests 2 s, and does it again.
      {11.43, "the glow at its largest", nullptr, [&] { EXPECT_NEAR(glowScale(), 1.1f, 0.01f); }},
      {11.98, "back to its size", nullptr, [&] { EXPECT_NEAR(glowScale(), 1.f, 0.01f); }},
      {13.9, "resting", nullptr, [&] { EXPECT_FLOAT_EQ(glowScale(), 1.f); }},
      {14.53, "at its largest again", nullptr, [&] { EXPECT_NEAR(glowScale(), 1.1f, 0.01f); }},
  });
}

TEST_F(Page16Test, ThreadingTableAndFlights) {
  page_16* page = openPage16();
  ASSERT_TRUE(stepUntil([&] { return risen(page); }, 4.0));
  // One threaded piece as the first character should get it. The flight shortens by 0.08 s per
  // slot, from 0.40 s at slot 0 to 0.08 s at slot 4, as the slots lie ever nearer to the common
  // start at height 700.
  struct Row {
    int slot;
    const char* food;  // null: a copy of the drawing
    float flight;
    engine::Vec2 place;  // in the stick's own coordinates
  };
  const Row rows[] = {
      {0, nullptr, 0.40f, {170.f, 290.f}},
      {1, "img/page/page_16/page16_obj1_1.png", 0.32f, {135.f, 360.f}},
      {2, nullptr, 0.24f, {110.f, 440.f}},
      {3, "img/page/page_16/page16_obj1_2.png", 0.16f, {67.f, 550.f}},
      {4, nullptr, 0.08f, {40.f, 640.f}},
  };
  // Each tap fills the next slot up, so the rows must stay in slot order.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slot);
    // The tap rule itself, so that the piece is seen where it starts, above the stick's top.
    page->onTouchesBegan({}, nullptr);
    engine::Sprite* piece = page->pieces[row.slot];
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getParent(), page->stick);
    EXPECT_EQ(piece->getLocalZOrder(), row.slot);
    EXPECT_EQ(piece->getResourceName(), row.food ? row.food : drawingFile_);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.f);
    EXPECT_EQ(piece->getPosition(), engine::Vec2(0.f, 700.f));
    int frames = 0;
    // The limit of 60 frames turns a flight that never ends into a failed duration check instead
    // of an endless loop.
    while (piece->getNumberOfRunningActions() > 0 && frames < 60) {
      h().step();
      ++frames;
    }
    // A flight ends on a whole frame, so it is allowed 1.5 frames either way: 0.24 s is 14.4
    // frames, and 13, 14 or 15 pass.
    EXPECT_NEAR(frames / 60.f, row.flight, 1.5f / 60.f);
    EXPECT_EQ(piece->getPosition(), row.place);
  }
}

TEST_F(Page16Test, ThreeCharactersComeInTurn) {
  page_16* page = openPage16();
  // The closing 1 checks that the turn wraps round after the third character.
  for (int character : {1, 2, 3, 1}) {
    SCOPED_TRACE(character);
    // Must come before thread(), which steps through the stick's arrival and so through the light
    // or voice counted below.
    h().clearAudio();
    thread(page);
    EXPECT_EQ(page->charNumber, character);
    const std::string n = std::to_string(character);
    EXPECT_EQ(page->stick->getResourceName(), "img/page/page_16/page16_stick" + n + ".png");
    EXPECT_EQ(page->pieces[1]->getResourceName(), "img/page/page_16/page16_obj" + n + "_1.png");
    EXPECT_EQ(page->pieces[3]->getResourceName(), "img/page/page_16/page16_obj" + n + "_2.png");
    // Only the second character's stick glows, additively and in blue, and plays its light.
    const auto glows = h().findAllByPicture("img/page/page_16/page16_stick2_1.png");
    EXPECT_EQ(glows.size(), character == 2 ? 1u : 0u);
    EXPECT_EQ(playedLike("playEffect(snd/page_16/light.mp3"), character == 2 ? 1u : 0u);
    EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), character == 2 ? 0u : 1u);
    if (!glows.empty()) {
      engine::Node* glow = glows.front();
      EXPECT_EQ(glow->getParent(), page->stick);
      EXPECT_EQ(glow->getLocalZOrder(), -1);
      EXPECT_EQ(glow->getColor(), engine::Color3B(10, 50, 250));
      EXPECT_EQ(glow->getBlendFunc(), (engine::BlendFunc{engine::blend::ONE, engine::blend::ONE}));
      EXPECT_EQ(glow->getAnchorPoint(), engine::Vec2(0.45f, 0.3f));
      // Works out to (100, 190) in the stick's own coordinates.
      EXPECT_EQ(glow->getPosition(), engine::Vec2(220.f / 2.f - 10.f, 720.f / 2.f - 170.f));
      EXPECT_EQ(glow->getNumberOfRunningActions(), 1u);
    }
    feed(page);
    eat(page);
    EXPECT_EQ(playedLike("playEffect(snd/page_16/full_" + n + ".mp3"), 1u);
    // Just past the 3 s pause, so the next character is already there when the next pass clears
    // the sounds, while its stick is still to come.
    h().stepSeconds(3.05);
  }
}

TEST_F(Page16Test, EveryWayOfFindingTheDrawing) {
  for (Drawing mode : {Drawing::Story, Drawing::Cloud, Drawing::None}) {
    SCOPED_TRACE(pagetest::nameOf(mode));
    page_16* page = openPage16(mode);
    EXPECT_FALSE(page->isRemoved);
    const bool drawing = mode != Drawing::None;
    thread(page);
    // Without the drawing its slots stay empty, but each tap still counts as a piece.
    EXPECT_EQ(page->pieceCount, 5);
    // Only the food in slots 1 and 3 is left without a drawing.
    EXPECT_EQ(filledSlots(page), drawing ? 5u : 2u);
    EXPECT_EQ(drawingCopies(), drawing ? 3u : 0u);
    feed(page);
    h().clearAudio();
    eat(page);
    // Five sounds are due even with two sprites on the stick: a bite at an empty slot still
    // counts.
    EXPECT_EQ(playedLike("playEffect(snd/page_16/eat_1.mp3"), 5u);
    EXPECT_EQ(playedLike("playEffect(snd/page_16/char_1_2.mp3"), 1u);
    EXPECT_EQ(playedLike("playEffect(snd/page_16/full_1.mp3"), 1u);
    EXPECT_EQ(filledSlots(page), 0u);
    if (mode == Drawing::Cloud) removeLayerHolding(page);
    // Each pass has to leave its scene, since the next one opens a page of its own.
    leaveScene();
  }
}

TEST_F(Page16Test, SlotsOfAFailedCopyStayEmptyForTheNextCharacter) {
  // After a full meal with the drawing, the next character's copies cannot be made: their slots
  // must be empty, not hold the copies the first character ate, or the bites would free them
  // again.
  page_16* page = openPage16();
  thread(page);
  feed(page);
  eat(page);
  // Changed only after the first meal, so that slots 0, 2 and 4 have held real copies before the
  // copying fails.
  page->drawingPath = h().writablePath() + "my/gone.png";
  h().stepSeconds(3.05);
  thread(page);
  EXPECT_EQ(page->pieceCount, 5);
  EXPECT_EQ(page->pieces[0], nullptr);
  EXPECT_EQ(page->pieces[2], nullptr);
  EXPECT_EQ(page->pieces[4], nullptr);
  EXPECT_EQ(filledSlots(page), 2u);
  feed(page);
  // The bites at slots 4, 2 and 0 meet null and must still bring the count down to 0.
  eat(page);
  EXPECT_EQ(filledSlots(page), 0u);
  EXPECT_EQ(page->pieceCount, 0);
}

TEST_F(Page16Test, LeavingMidAnimationLeavesNothingRunning) {
  // The moments fall inside running animations: 1.6 s is within the pop from 1.5 to 1.8 s, and 3.2
  // s within the rise from 3.0 to 3.65 s.
  leaveAtEach<page_16>(16,
                       {
                           {"character popping up", [&](page_16*) { h().stepSeconds(1.6); }},
                           {"stick rising", [&](page_16*) { h().stepSeconds(3.2); }},
                           {"pieces flying",
                            [&](page_16* p) {
                              ASSERT_TRUE(stepUntil([&] { return risen(p); }, 4.0));
                              for (int i = 0; i < 3; ++i) touch();
                            }},
                           {"glowing stick being eaten",
                            [&](page_16* p) {
                              // Only the second character's stick glows, so a whole first meal has
                              // to be played to reach it.
                              thread(p);
                              feed(p);
                              eat(p);
                              h().stepSeconds(3.05);
                              thread(p);
                              feed(p);
                              // A single bite leaves four pieces on the stick, with the glow still
                              // pulsing.
                              touch();
                            }},
                           {"waiting for the next character",
                            [&](page_16* p) {
                              // Stops right after the last bite, while the 3 s wait for the next
                              // character is still pending.
                              thread(p);
                              feed(p);
                              eat(p);
                            }},
                       },
                       5.0);
}

TEST_F(Page16Test, ScreenshotShowsTheCharacterAndTheThreadedStick) {
  page_16* page = openPage16();
  ASSERT_TRUE(stepUntil([&] { return risen(page); }, 4.0));
  touch();
  touch();
  h().stepSeconds(0.5);  // both pieces have reached their slots
  auto screen = screenshot();
  // The first copy of the drawing on slot 0, below the food of slot 1, which is drawn above it.
  const engine::Vec2 slot0 = page->stick->convertToWorldSpace(page_16::pieceSlots[0]);
  EXPECT_TRUE(
      showsColour(*screen, slot0 + engine::Vec2(60.f, -100.f), engine::Color3B(255, 255, 255)));
  EXPECT_TRUE(showsPicture(*screen, page->pieces[1], {30.f, 30.f}));
  for (int i = 0; i < 3; ++i) touch();
  // Longer than the 0.24 s flight to slot 2, the slowest of these three.
  h().stepSeconds(0.5);
  // The earlier image was taken with two pieces threaded, so the full stick needs a new one.
  screen = screenshot();
  // The face, at a point of its left half clear of its caption; the stick below the pieces;
  // the top copy on slot 4, drawn above everything threaded before it.
  EXPECT_TRUE(showsPicture(*screen, page->character, {60.f, 300.f}));
  EXPECT_TRUE(showsPicture(*screen, page->stick, {110.f, 110.f}));
  EXPECT_TRUE(showsColour(*screen, page->stick->convertToWorldSpace(page_16::pieceSlots[4]),
                          engine::Color3B(255, 255, 255)));
}

}  // namespace
