// The title scene's pictures, tip, music and mascot, and its life around the cloud answers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "IntroTestSupport.h"
#include "core/SharedTables.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/index_page.h"
#include "screens/intro.h"
#include "screens/profile.h"

namespace screenstest {
namespace {

// Drives the title scene inside a 1366 by 768 window and checks its layout, music, tip, mascot
// animation and move to the next screen. The tests step the harness frame by frame and read the
// result from the scene tree, the recorded audio calls and the log. Stored settings are written
// before the scene is created, because the scene takes its language and next screen from them.
// Waits look for text in the shared log, so a test that waits or checks more than once clears the
// log first.
engine::testing::HarnessOptions wide() {
  engine::testing::HarnessOptions o;
  o.frameSize = {1366.f, 768.f};
  return o;
}

class IntroSceneTest : public IntroTest {
 protected:
  IntroSceneTest() : IntroTest(wide()) {}
};

TEST_F(IntroSceneTest, PlacesEverythingByTheVisibleSize) {
  const float w = 1366.f, hgt = 768.f;
  h().runScene(intro::createScene());
  h().step();

  struct Picture {
    const char* path;
    engine::Vec2 position;
    int z;
    int opacity;
  };
  // With this window the centre is (683, 384), which puts the title at (683, 634) and the mascot
  // at (743, 346). After one frame the title is already in the tree but has opacity 0.
  for (const Picture& p :
       {Picture{"img/intro/intro_bg.png", {w / 2, hgt / 2}, 0, 255},
        Picture{"img/intro/intro_title.png", {w / 2, hgt / 2 + 250}, 1, 0},
        Picture{"img/intro/intro_ani1.png", {w / 2 + 60, hgt / 2 - 38}, 1, 255}}) {
    SCOPED_TRACE(p.path);
    engine::Node* node = h().findByPicture(p.path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), p.position);
    EXPECT_EQ(node->getLocalZOrder(), p.z);
    EXPECT_EQ(node->getOpacity(), p.opacity);
  }

  auto* tip = h().findFirst<engine::Label>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getPosition(), engine::Vec2(w / 2, 70));
  EXPECT_EQ(tip->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(tip->getSystemFontName(), "Arial");
  EXPECT_EQ(tip->getSystemFontSize(), 30.f);
  EXPECT_EQ(tip->getColor(), engine::Color3B(77, 54, 9));
  EXPECT_EQ(tip->getLocalZOrder(), 1);

  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  EXPECT_EQ(audio->getBackgroundMusicFile(), "snd/bgm/vumbo_intro.mp3");
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.4f);
  // The assertion guards the index below, since reading the first call of an empty list would be
  // undefined.
  ASSERT_FALSE(h().audioCalls().empty());
  EXPECT_EQ(h().audioCalls()[0].args,
            (std::vector<std::string>{"snd/bgm/vumbo_intro.mp3", "true"}));
}

TEST_F(IntroSceneTest, MusicAlreadyPlayingIsLeftAlone) {
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->playBackgroundMusic("snd/bgm/other.mp3", true);
  audio->setBackgroundMusicVolume(0.8f);
  // Drops the two calls made above, so the empty list at the end speaks for the scene alone.
  h().clearAudio();
  h().runScene(intro::createScene());
  h().step();
  EXPECT_EQ(audio->getBackgroundMusicFile(), "snd/bgm/other.mp3");
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.8f);
  EXPECT_TRUE(h().audioCalls().empty());
}

TEST_F(IntroSceneTest, TipComesFromTheStoredLanguagesArray) {
  struct Row {
    int language;
    int array;
  };
  // Languages 0 to 6 each have their own array; the values outside that range, negative ones
  // included, fall back to array 0.
  const Row rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3},  {4, 4}, {5, 5},
                      {6, 6}, {7, 0}, {8, 0}, {-1, 0}, {99, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    engine::UserDefault::getInstance()->setIntegerForKey("language", row.language);
    // The first draw after seeding predicts the tip's index, 0 to 15. Seeding again with the same
    // number makes the scene repeat that draw, so this holds only while the tip is the first thing
    // the title takes from lrand48.
    srand48(4242);
    const long n = lrand48() % 16;
    srand48(4242);
    intro* title = intro::create();
    ASSERT_NE(title, nullptr);
    // The layer is created without a scene, and stopping its actions keeps each row to the set-up
    // alone.
    title->stopAllActions();
    engine::Label* tip = nullptr;
    for (engine::Node* child : title->getChildren()) {
      if (auto* label = dynamic_cast<engine::Label*>(child)) tip = label;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getString(), tipTexts[row.array][n]);
  }
}

TEST_F(IntroSceneTest, MascotAnimatesFromOnePointFiveSecondsAndStopsWhenMovingOn) {
  h().runScene(intro::createScene());
  struct Row {
    int frame;
    const char* shown;  // sheet frame on show, or null for the picture it started with
  };
  // At 60 frames a second the animation starts at frame 90, so 88 still shows the plain picture
  // and 96 the first sheet frame. Later rows are 12 frames apart and alternate between the two.
  const Row rows[] = {{30, nullptr},           {88, nullptr},           {96, "intro_ani1.png"},
                      {108, "intro_ani2.png"}, {120, "intro_ani1.png"}, {132, "intro_ani2.png"}};
  int frame = 0;
  for (const Row& row : rows) {
    // Rows hold absolute frames, so only the difference is stepped: 30, 58, 8 and then 12 each
    // time.
    h().step(row.frame - frame);
    frame = row.frame;
    SCOPED_TRACE(frame);
    engine::Node* mascot = h().findByPicture("img/intro/intro_ani1.png");
    engine::Sprite* one = h().findByFrameName("intro_ani1.png");
    engine::Sprite* two = h().findByFrameName("intro_ani2.png");
    if (!row.shown) {
      EXPECT_NE(mascot, nullptr);
      EXPECT_EQ(one, nullptr);
      EXPECT_EQ(two, nullptr);
    } else {
      EXPECT_NE(h().findByFrameName(row.shown), nullptr);
    }
  }

  // No cloud settings: the sign-in fails, and the title and the move follow.
  ASSERT_TRUE(stepUntil([&] { return engine::Log::contains("intro::movenext()"); }));
  EXPECT_EQ(h().findFirst<intro>(), nullptr) << "the title left in the frame of its move";
  EXPECT_TRUE(engine::Log::contains("intro::movenext() profile"));
}

TEST_F(IntroSceneTest, TheTitleMovesOnToTheHomeScreenOnceAnAvatarWasSavedElseToTheEditor) {
  struct Row {
    int setprofile;
    bool home;
  };
  // Zero leads to the editor, while -1 counts as saved just as 1 does.
  for (const Row& row : {Row{0, false}, Row{1, true}, Row{-1, true}}) {
    SCOPED_TRACE(row.setprofile);
    // Without this the previous row's line would end the wait before the new title had moved on.
    engine::Log::clear();
    engine::UserDefault::getInstance()->setIntegerForKey("setprofile", row.setprofile);
    h().runScene(intro::createScene());
    ASSERT_TRUE(stepUntil([&] { return engine::Log::contains("intro::movenext()"); }));
    h().stepSeconds(1.1);  // the bridge's fade from white
    EXPECT_EQ(h().findFirst<index_page>() != nullptr, row.home);
    EXPECT_EQ(h().findFirst<profile>() != nullptr, !row.home);
    EXPECT_EQ(h().findFirst<intro>(), nullptr);
  }
}

// An answer that comes after the title scene was torn down must not reach the dead layer.
TEST_F(IntroSceneTest, AnswerAfterTheSceneIsGoneIsDropped) {
  setDeviceId(uniqueDeviceId());
  useFaultServer({{"/user", 200, userBody("x"), 400}});
  h().runScene(intro::createScene());
  // Waiting for the request to arrive puts the scene change between the call and its answer.
  ASSERT_TRUE(stepUntil([&] { return faultServer()->requestCount() == 1; }));
  h().runScene(engine::Scene::create());
  h().step(2);
  ASSERT_EQ(h().findFirst<intro>(), nullptr);
  engine::Log::clear();
  h().stepSeconds(1.0);
  // The condition never holds, so this steps until the time limit and returns false, giving the
  // late answer more time to arrive.
  ASSERT_TRUE(stepUntil([&] { return false; }, 1.0) == false);
  EXPECT_FALSE(engine::Log::contains("onUserRequestCompleted"));
  EXPECT_FALSE(engine::Log::contains("LoginUserService"));
}

}  // namespace
}  // namespace screenstest
