// The my-planet screen: the creatures and stage pictures by the stored "draw", the planet with
// its skeleton and pulse, the avatar by the stored parts, the pinch zoom between 1 and 4, the
// one-finger turn by half of the screen, and its two ways out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LayoutCheck.h"
#include "ScreenTestSupport.h"
#include "core/ScreenParts.h"
#include "engine/addons/SkeletonAnimation.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "screens/index_page.h"
#include "screens/myPlanet.h"
#include "screens/planet.h"
#include "screens/profile.h"

namespace screenstest {
namespace {

using engine::Vec2;
using ::testing::ElementsAre;

constexpr float W = 1024.f;
constexpr float H = 768.f;

class MyPlanetTest : public ScreenTest {
 protected:
  // The count is stored before the scene is created, so the screen is built from it. Use the
  // returned pointer only until the next open() or leaveScene(), since the running scene holds the
  // screen.
  myPlanet* open(int draw = 0) {
    engine::UserDefault::getInstance()->setIntegerForKey("draw", draw);
    run(myPlanet::createScene());
    return h().findFirst<myPlanet>();
  }
  // The planet's pictures other than its skeleton: "file@z" in adding order.
  std::vector<std::string> carried(myPlanet* screen) {
    std::vector<std::string> out;
    for (engine::Node* child : screen->planetSprite->getChildren()) {
      // The cast keeps the stage and creature sprites and passes over the skeleton, which is a
      // child of the planet too.
      if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
        std::string name = sprite->getResourceName();
        // Keeps the part after the last slash. A name without a slash stays whole, because npos +
        // 1 wraps to 0.
        name = name.substr(name.rfind('/') + 1);
        out.push_back(name + "@" + std::to_string(sprite->getLocalZOrder()));
      }
    }
    return out;
  }
};

// Checks both sides of each stage threshold: 20, 43, 63 and 81. Reaching one swaps the stage
// picture and empties the planet, and the next drawing starts a new run of creatures. For example,
// n 42 still has the 22 creatures 59 to 80, n 43 has none, and n 44 has file 1 alone.
TEST(MyPlanetPopulation, TheStageAndTheCreaturesGrowWithTheSavedDrawings) {
  struct Row {
    int n;
    const char* stage;
    int first, last, firstZ;  // creature files first..last at firstZ..; last < first for none
  };
  // Up to 42 the newest creature is file 38 + n, so n 25 ends at 63; from 44 to 80 it is n - 43,
  // so n 70 ends at 27. Zero and negative counts give an empty planet, and from 81 on there are no
  // creatures however large n gets.
  const Row rows[] = {
      {0, "", 0, -1, 0},
      {-3, "", 0, -1, 0},
      {1, "", 39, 39, 100},
      {5, "", 39, 43, 100},
      {19, "", 39, 57, 100},
      {20, "img/myplanet/1.png", 0, -1, 0},
      {21, "img/myplanet/1.png", 59, 59, 120},
      {25, "img/myplanet/1.png", 59, 63, 120},
      {42, "img/myplanet/1.png", 59, 80, 120},
      {43, "img/myplanet/2.png", 0, -1, 0},
      {44, "img/myplanet/2.png", 1, 1, 100},
      {50, "img/myplanet/2.png", 1, 7, 100},
      {62, "img/myplanet/2.png", 1, 19, 100},
      {63, "img/myplanet/3.png", 0, -1, 0},
      {64, "img/myplanet/3.png", 21, 21, 100},
      {70, "img/myplanet/3.png", 21, 27, 100},
      {80, "img/myplanet/3.png", 21, 37, 100},
      {81, "img/myplanet/4.png", 0, -1, 0},
      {500, "img/myplanet/4.png", 0, -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    const myPlanet::Population p = myPlanet::populationFor(row.n);
    EXPECT_EQ(p.stage, row.stage);
    // An empty run is written as 0 to -1, which gives -1 - 0 + 1 = 0. The size is asserted first
    // because the loop below runs over the creatures returned, so a missing one would otherwise go
    // unnoticed.
    ASSERT_EQ(p.creatures.size(), static_cast<size_t>(std::max(0, row.last - row.first + 1)));
    for (size_t k = 0; k < p.creatures.size(); ++k) {
      EXPECT_EQ(p.creatures[k].file, row.first + static_cast<int>(k));
      EXPECT_EQ(p.creatures[k].z, row.firstZ + static_cast<int>(k));
    }
  }
}

// Ties the stored count to the population rule: n is draw / 3 in whole numbers, so 2 gives 0, 3
// gives 1 and 132 gives 44.
TEST_F(MyPlanetTest, ThePlanetCarriesWhatTheStoredDrawCountGives) {
  struct Row {
    int draw;
    std::vector<std::string> carried;
    const char* log;
  };
  // The stage picture sits at z 1, below the creatures at 100 and up. Creature files have two
  // digits, so "01.png" is creature 1 while "1.png" is the first stage.
  const Row rows[] = {
      {2, {}, "cnt [0]"},
      {3, {"39.png@100"}, "cnt [1]"},
      {63, {"1.png@1", "59.png@120"}, "cnt [21]"},
      {132, {"2.png@1", "01.png@100"}, "!!!!!!!!![1]"},
      {243, {"4.png@1"}, "cnt [81]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.draw);
    h().clearLog();
    myPlanet* screen = open(row.draw);
    EXPECT_EQ(carried(screen), row.carried);
    EXPECT_TRUE(h().logContains(row.log));
    const engine::Size size = screen->planetSprite->getContentSize();
    for (engine::Node* child : screen->planetSprite->getChildren()) {
      if (dynamic_cast<engine::Sprite*>(child)) {
        // Stage and creatures all share the planet's centre; their places on the planet come from
        // the pictures themselves, not from node positions.
        EXPECT_EQ(child->getPosition(), Vec2(size.width / 2, size.height / 2));
      }
    }
  }
  h().clearLog();
  open(150);  // n 50: seven creatures of the 44 to 62 run, each with its log line
  int lines = 0;
  // rfind with start 0 matches at the beginning of the line only, and the comparison adds 1 or 0
  // to the count.
  for (const std::string& line : h().logTexts()) lines += line.rfind("!!!!!!!!![", 0) == 0;
  EXPECT_EQ(lines, 7);
}

TEST_F(MyPlanetTest, SetUpPlaysTheSpaceMusicSendsItsEventAndPlacesEverything) {
  engine::AudioEngine* music = engine::AudioEngine::getInstance();
  // Another track is playing beforehand, so the switch to the space music has something to stop.
  music->playBackgroundMusic("snd/bgm/vumbo_intro.mp3", true);
  // Reading the Java calls also empties their list, so this drops earlier ones and the event check
  // below sees just what opening the screen sends.
  javaCalls();
  engine::UserDefault* s = engine::UserDefault::getInstance();
  s->setIntegerForKey("profile1", 4);
  s->setIntegerForKey("profile2", 0);   // no avatar yet: kept to 1
  s->setIntegerForKey("profile3", 77);  // a damaged record: kept to 10
  s->setIntegerForKey("profile4", 11);
  h().clearAudio();
  // Opened after the profile values are stored and the audio list is cleared, so both the avatar
  // and the recorded calls belong to this screen.
  myPlanet* screen = open();
  EXPECT_THAT(javaCalls(), ElementsAre("trackEvent(778)"));
  EXPECT_THAT(audio(), ::testing::IsSupersetOf({"stopBackgroundMusic(false)",
                                                "playBackgroundMusic(snd/bgm/vumbo_space.mp3)"}));
  EXPECT_EQ(music->getBackgroundMusicFile(), "snd/bgm/vumbo_space.mp3");
  EXPECT_FLOAT_EQ(music->getBackgroundMusicVolume(), 0.4f);
  // The short form from audio() carries the file name but not the loop flag, so the full call with
  // its second argument is checked as well.
  EXPECT_THAT(h().audioCalls(), ::testing::Contains(engine::AudioEngine::Call{
                                    "playBackgroundMusic", {"snd/bgm/vumbo_space.mp3", "true"}}))
      << "in a loop";

  const Vec2 avatar(W / 2 + 405, H - 210);
  // The parts come from the stored values in the order eye, nose, mouth, face: 4, 0 kept to 1, 77
  // kept to 10, and 11. The face lies at z 9, so the other three draw over it.
  layouttest::expectPicturesPlaced(h(), screen,
                                   {{"img/myplanet/space.png", {W / 2, H / 2}, 0},
                                    {"img/myplanet/spaceship.png", {W / 2, H / 2}, 5},
                                    {"img/myplanet/frame.png", {W / 2 - 5, H / 2}, 11},
                                    {"img/profile_s/eye4.png", avatar, 10},
                                    {"img/profile_s/nose1.png", avatar, 10},
                                    {"img/profile_s/mouth10.png", avatar, 10},
                                    {"img/profile_s/face11.png", avatar, 9}});
  engine::Node* home = h().findByPicture("img/btn/list_btn_home.png")->getParent();
  EXPECT_EQ(home->getParent()->getPosition(), Vec2(70.f, H - 55.f));
  EXPECT_EQ(home->getParent()->getLocalZOrder(), 12);
  // The way to the editor is a fully transparent button over the avatar. It sits at z 12, above
  // the frame at 11, and its centre is slightly off the avatar's own.
  engine::Node* editor = h().findByPicture("img/dummy/dummy_2.png")->getParent();
  EXPECT_EQ(editor->getParent()->getPosition(), Vec2(W / 2 + 400, H - 220));
  EXPECT_EQ(editor->getParent()->getLocalZOrder(), 12);
  EXPECT_EQ(editor->getOpacity(), 0);

  engine::ScrollView* view = screen->planetScrollView;
  EXPECT_EQ(view->getViewSize(), engine::Size(W, H));
  EXPECT_EQ(view->getContentSize(), engine::Size(W, H));
  EXPECT_EQ(view->getLocalZOrder(), 2);
  EXPECT_FALSE(view->isBounceable());
  EXPECT_FALSE(view->isClippingToBounds()) << "the zoomed planet may spill over the frame";
  EXPECT_EQ(view->getDirection(), engine::ScrollView::Direction::BOTH);
  EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
  EXPECT_FLOAT_EQ(view->getZoomScale(), 1.f);
  EXPECT_FLOAT_EQ(view->getMinScale(), 1.f);
  EXPECT_FLOAT_EQ(view->getMaxScale(), 4.f);

  planet* p = screen->planetSprite;
  EXPECT_EQ(p->getParent(), screen->planetContainer);
  EXPECT_EQ(p->getLocalZOrder(), 2);
  EXPECT_EQ(p->getPosition(), Vec2(W / 2 - 100, H / 2 + 20));
  EXPECT_FLOAT_EQ(p->getRotation(), 180.f);
  EXPECT_EQ(p->getOpacity(), 0);
  ASSERT_NE(screen->planetAnimation, nullptr);
  EXPECT_EQ(screen->planetAnimation->getParent(), p);
  const engine::Size size = p->getContentSize();
  EXPECT_EQ(screen->planetAnimation->getPosition(),
            Vec2(size.width / 2 - 835, size.height / 2 - 805));
  EXPECT_EQ(screen->planetAnimation->getCurrentAnimation(0), "animation");
  EXPECT_EQ(screen->planetAnimation->getLocalZOrder(), 1);
  // The pulse: up to 0.505 in 1 s, back to 0.5 in 1 s, for ever.
  struct Moment {
    double at;
    float scale;
  };
  // Moments are counted from the start of the pulse, and each pass steps just the difference from
  // the last one. Starting at one frame instead of 0 keeps the frame already run from being
  // counted twice.
  double elapsed = 1.0 / 60;  // the frame that ran the screen
  for (const Moment& m : {Moment{0.5, 0.5025f}, Moment{1.0, 0.505f}, Moment{2.0, 0.5f},
                          Moment{3.0, 0.505f}, Moment{3.5, 0.5025f}, Moment{6.0, 0.5f}}) {
    h().stepSeconds(m.at - elapsed);
    elapsed = m.at;
    // The pulse repeats every 2 s, so 3.5 s is 1.5 s into a cycle, halfway down at 0.5025. One
    // frame changes the scale by about 0.00008, so the tolerance allows roughly two frames.
    EXPECT_NEAR(p->getScale(), m.scale, 2e-4) << m.at;
  }
  // Six seconds in, the planet's animation still plays: it loops.
  EXPECT_FALSE(screen->planetAnimation->isTrackComplete(0));
}

// A move event turns the planet by 2 degrees whatever its length. At or above H/2 a move to the
// right adds and one to the left subtracts; below H/2 the signs swap. A purely vertical move turns
// nothing, even across the middle.
TEST_F(MyPlanetTest, OneFingerTurnsThePlanetByTheHalfItMovesIn) {
  struct Row {
    Vec2 from, to;
    float turn;  // total after one move event
  };
  const Row rows[] = {
      {{300, 500}, {340, 500}, 2.f},     {{340, 500}, {300, 500}, -2.f},
      {{300, 200}, {340, 200}, -2.f},    {{340, 200}, {300, 200}, 2.f},
      {{300, H / 2}, {340, H / 2}, 2.f}, {{300, 200}, {300, 600}, 0.f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from.y) + " " + std::to_string(row.to.x - row.from.x));
    myPlanet* screen = open();
    h().touchBegin(0, row.from);
    h().step();
    EXPECT_FLOAT_EQ(screen->planetSprite->getScale(), 0.47f);
    h().touchMove(0, row.to);
    h().step();
    // The expected angle can be absolute because open() builds a new screen for each row, starting
    // again at 180.
    EXPECT_FLOAT_EQ(screen->planetSprite->getRotation(), 180.f + row.turn);
    EXPECT_EQ(screen->touchPoint, row.to);
    EXPECT_EQ(screen->prevTouchPoint, row.from);
    h().stepSeconds(0.5);
    EXPECT_FLOAT_EQ(screen->planetSprite->getScale(), 0.47f) << "no pulse while pressed";
    h().touchEnd(0, row.to);
    h().step();
    h().stepSeconds(1.0);
    // One second after the lift the scale is at the top of the pulse, so the pulse starts over
    // from 0.5 instead of resuming where the press cut it off.
    EXPECT_NEAR(screen->planetSprite->getScale(), 0.505f, 1e-3) << "the pulse starts again";
  }
  // A drag to the right across the middle turns one way above H/2 and back below it, by where
  // the finger is at each move.
  myPlanet* screen = open();
  h().touchBegin(0, {300, 600});
  h().step();
  struct Move {
    Vec2 to;
    float rotation;
  };
  // The side is chosen by the finger's current y: 384 still counts as the upper half and gives
  // 186, while 383 turns back to 184. Where the touch began plays no part.
  for (const Move& m : {Move{{320, 500}, 182.f}, Move{{340, 400}, 184.f}, Move{{360, 384}, 186.f},
                        Move{{380, 383}, 184.f}, Move{{400, 300}, 182.f}, Move{{420, 200}, 180.f},
                        Move{{440, 500}, 182.f}}) {
    h().touchMove(0, m.to);
    h().step();
    EXPECT_FLOAT_EQ(screen->planetSprite->getRotation(), m.rotation) << m.to.y;
  }
  h().touchEnd(0, {440, 500});
  h().step();
}

TEST_F(MyPlanetTest, TwoFingersPinchTheZoomBetweenOneAndFourWithoutTurning) {
  myPlanet* screen = open();
  engine::ScrollView* view = screen->planetScrollView;
  // Inward at zoom 1: the zoom stays at 1, and two moving fingers still never turn the planet.
  h().touchesBegin({{0, {412, 384}}, {1, {612, 384}}});
  h().step();
  // The fingers mirror each other around x 512. Their distance shrinks from 200 to 84, which would
  // be a zoom of 0.42 without the lower limit.
  for (float x : {430.f, 450.f, 470.f}) {
    h().touchesMove({{0, {x, 384}}, {1, {1024.f - x, 384}}});
    h().step();
  }
  EXPECT_FLOAT_EQ(view->getZoomScale(), 1.f);
  EXPECT_FLOAT_EQ(screen->planetSprite->getRotation(), 180.f);
  h().touchesEnd({{0, {470, 384}}, {1, {554, 384}}});
  h().step();

  // Outward: it zooms in, still without turning.
  h().touchesBegin({{0, {412, 384}}, {1, {612, 384}}});
  h().step();
  EXPECT_FLOAT_EQ(screen->planetSprite->getScale(), 0.47f);
  h().touchesMove({{0, {362, 384}}, {1, {662, 384}}});
  h().step();
  // The zoom follows the ratio of finger distances: 300 / 200 = 1.5. The next move spreads them to
  // 1000, a ratio of 5, which the upper limit holds at 4.
  EXPECT_NEAR(view->getZoomScale(), 1.5f, 1e-3);
  EXPECT_FLOAT_EQ(screen->planetSprite->getRotation(), 180.f) << "two touches never turn";
  h().touchesMove({{0, {12, 384}}, {1, {1012, 384}}});
  h().step();
  EXPECT_FLOAT_EQ(view->getZoomScale(), 4.f);
  h().touchesEnd({{0, {12, 384}}, {1, {1012, 384}}});
  h().step();
  h().stepSeconds(1.0);
  EXPECT_FLOAT_EQ(screen->planetSprite->getScale(), 0.47f) << "zoomed in: no pulse after";

  // Zoomed in, one finger pans and does not turn.
  const Vec2 before = view->getContentOffset();
  // The same kind of drag that turns the planet at zoom 1 moves the view's offset here, so the
  // zoom decides what a single finger does.
  h().drag({500, 500}, {560, 500}, 3);
  EXPECT_FLOAT_EQ(screen->planetSprite->getRotation(), 180.f);
  EXPECT_NE(view->getContentOffset(), before);

  // Pinched back below 1, the zoom stays at 1 and the pulse returns when the fingers lift.
  h().touchesBegin({{0, {100, 384}}, {1, {900, 384}}});
  h().step();
  // From 800 apart to 40 is a ratio of 0.05, which would take zoom 4 down to 0.2; the limit stops
  // it at exactly 1, the value at which lifting restarts the pulse.
  h().touchesMove({{0, {480, 384}}, {1, {520, 384}}});
  h().step();
  EXPECT_FLOAT_EQ(view->getZoomScale(), 1.f);
  h().touchesEnd({{0, {480, 384}}, {1, {520, 384}}});
  h().step();
  h().stepSeconds(1.0);
  EXPECT_NEAR(screen->planetSprite->getScale(), 0.505f, 1e-3);

  // Fingers lifted at any zoom other than 1 (here 1.5) leave the planet pressed.
  h().touchesBegin({{0, {412, 384}}, {1, {612, 384}}});
  h().step();
  h().touchesMove({{0, {362, 384}}, {1, {662, 384}}});
  h().step();
  ASSERT_NEAR(view->getZoomScale(), 1.5f, 1e-3);
  h().touchesEnd({{0, {362, 384}}, {1, {662, 384}}});
  h().step();
  h().stepSeconds(1.0);
  EXPECT_FLOAT_EQ(screen->planetSprite->getScale(), 0.47f);
}

TEST_F(MyPlanetTest, HomeStopsTheSpaceMusicAndTheAvatarOpensTheEditorWithTheMusicOn) {
  struct Row {
    Vec2 at;
    bool home;
  };
  for (const Row& row : {Row{{70.f, H - 55.f}, true}, Row{{W / 2 + 400, H - 220}, false}}) {
    SCOPED_TRACE(row.home ? "home" : "avatar");
    myPlanet* screen = open();
    // Cleared after opening, or the screen's own music calls would stand before the ones the tap
    // makes.
    h().clearAudio();
    h().tap(row.at);
    std::vector<std::string> expected{kPop};
    // The stop comes ahead of the pop sound, and the order is checked. The avatar button makes no
    // stop call, so the space music plays on into the editor.
    if (row.home) expected.insert(expected.begin(), "stopBackgroundMusic(false)");
    std::vector<std::string> calls = audio();
    // The home screen, built as its bridge enters, starts its own music after these.
    ASSERT_GE(calls.size(), expected.size());
    // Cuts off whatever follows the expected calls. The length is asserted first because resize()
    // would pad a shorter list with empty strings.
    calls.resize(expected.size());
    EXPECT_EQ(calls, expected);
    (void)screen;
    stepThroughBridge();
    EXPECT_EQ(h().findFirst<index_page>() != nullptr, row.home);
    EXPECT_EQ(h().findFirst<profile>() != nullptr, !row.home);
    EXPECT_EQ(h().findFirst<myPlanet>(), nullptr);
    EXPECT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicFile(),
              row.home ? "snd/bgm/vumbo_intro.mp3" : "snd/bgm/vumbo_space.mp3");
  }
}

TEST_F(MyPlanetTest, TheHomeButtonTakesItsTouchSoThePlanetIsNotPressed) {
  myPlanet* screen = open();
  h().touchBegin(0, {70.f, H - 55.f});
  h().step();
  // A press on the planet would show as 0.47, while any point of the pulse is at least 0.5. The
  // touch is then cancelled, not ended, so the button does not lead away before leaveScene().
  EXPECT_GE(screen->planetSprite->getScale(), 0.5f);
  h().touchCancel(0, {70.f, H - 55.f});
  h().step();
  h().clearLog();
  leaveScene();
  // The destructor's log line shows that nothing still holds the screen once its scene is gone, so
  // `screen` must not be used from here on.
  EXPECT_TRUE(h().logContains("myPlanet::~myPlanet()"));
}

}  // namespace
}  // namespace screenstest
