// Launch, background and foreground of the application delegate.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "CoreTestSupport.h"
#include "core/AppDelegate.h"
#include "core/Management.h"
#include "core/logo.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"

using engine::UserDefault;
using Kind = engine::UserDefault::Write::Kind;
using ::testing::ElementsAre;

namespace {

// The delegate is a member, so it is built after the CoreTest base has set up the harness and
// destroyed before the harness goes.
class LaunchTest : public coretest::CoreTest {
 protected:
  bool launch() { return app.launch(); }
  AppDelegate app;
};

// One system language code and what a launch must store and log for it. The stored values are text
// because the harness records settings writes as text: "zh" expects "2", "true" and the line
// CHINESE.
struct LanguageLaunch {
  const char* code;
  const char* language;  // as stored text
  const char* chinaMarket;
  const char* logLine;  // "" for none
};

class LaunchLanguage : public LaunchTest, public ::testing::WithParamInterface<LanguageLaunch> {};

TEST_P(LaunchLanguage, WritesLanguageThenMarketThenFlushesOnce) {
  const LanguageLaunch& row = GetParam();
  // A value from an earlier run with another system language never survives a launch.
  UserDefault::getInstance()->setIntegerForKey("language", 5);
  UserDefault::getInstance()->flush();
  // Drops the writes made by the preparation above, so that index 0 below is the first write of
  // the launch itself.
  h().clearSettingsWrites();
  h().setLanguage(row.code);
  h().clearLog();

  ASSERT_TRUE(launch());
  const auto& writes = h().settingsWrites();
  // Guards the three indexed reads below. More writes may follow; only the first three and their
  // order are fixed.
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[0], (UserDefault::Write{Kind::Int, "language", row.language}));
  EXPECT_EQ(writes[1], (UserDefault::Write{Kind::Bool, "ChinaMarket", row.chinaMarket}));
  EXPECT_EQ(writes[2], (UserDefault::Write{Kind::Flush, "", ""}));
  // Checks for presence and absence at once. For "de" only GERMAN may appear and the other four
  // must not; for "en", whose logLine is empty, no name equals it, so all five must be absent.
  for (const char* line : {"CHINESE", "GERMAN", "ITALIAN", "PORTUGUESE", "SPANISH"}) {
    auto texts = h().logTexts();
    bool written = std::find(texts.begin(), texts.end(), line) != texts.end();
    EXPECT_EQ(written, std::string(line) == row.logLine) << line;
  }
  // Reloading first makes the check cover what the store gives back, not just the recorded writes.
  // For "it" the stored 5 equals the value set beforehand, so in that row only the write list
  // shows that the launch wrote it.
  UserDefault::getInstance()->reload();
  EXPECT_EQ(std::to_string(UserDefault::getInstance()->getIntegerForKey("language")), row.language);
}

// The codes become the test name suffixes, so each must be unique and alphanumeric. "fr" and "ja"
// have no value of their own and expect 0, the same as "en".
INSTANTIATE_TEST_SUITE_P(Rows, LaunchLanguage,
                         ::testing::Values(LanguageLaunch{"en", "0", "false", ""},
                                           LanguageLaunch{"zh", "2", "true", "CHINESE"},
                                           LanguageLaunch{"ko", "1", "false", ""},
                                           LanguageLaunch{"de", "4", "false", "GERMAN"},
                                           LanguageLaunch{"it", "5", "false", "ITALIAN"},
                                           LanguageLaunch{"pt", "6", "false", "PORTUGUESE"},
                                           LanguageLaunch{"es", "7", "false", "SPANISH"},
                                           LanguageLaunch{"fr", "0", "false", ""},
                                           LanguageLaunch{"ja", "0", "false", ""}),
                         [](const auto& info) { return std::string(info.param.code); });

TEST_F(LaunchTest, SetsUpTheViewAndRunsTheLogoFirst) {
  ASSERT_TRUE(launch());
  engine::Director* d = h().director();
  engine::GLView* view = d->getOpenGLView();
  EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1024, 768));
  EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_HEIGHT);
  EXPECT_EQ(d->getProjection(), engine::Director::Projection::_2D);
  EXPECT_FALSE(d->isDisplayStats());
  // The interval is in seconds per frame, so 1.0 / 60 means 60 frames a second.
  EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
  ASSERT_NE(h().runningScene(), nullptr);
  EXPECT_NE(h().findFirst<logo>(), nullptr);
  EXPECT_TRUE(h().logContains("NetworkManagement::startCloud()"));
  // Comparing the six sizes as one vector makes a failure print them all together, in the order
  // red, green, blue, alpha, depth, stencil.
  const auto attrs = engine::GLView::getGLContextAttrs();
  EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                              attrs.depthBits, attrs.stencilBits}),
            std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// The default harness already has a view. The launch has to keep that same object and also leave
// its name alone, so both the pointer and a name unlike the launch's own title are compared.
TEST_F(LaunchTest, KeepsAViewThatAlreadyExists) {
  engine::GLView* before = h().director()->getOpenGLView();
  before->setViewName("host view");
  ASSERT_TRUE(launch());
  EXPECT_EQ(h().director()->getOpenGLView(), before);
  EXPECT_EQ(before->getViewName(), "host view");
}

class LaunchWithoutView : public coretest::CoreTest {
 protected:
  // Static because it runs as an argument to the base constructor, before this fixture's own
  // members exist.
  static engine::testing::HarnessOptions noView() {
    auto o = defaultOptions();
    o.createView = false;
    return o;
  }
  LaunchWithoutView() : CoreTest(noView()) {}
  AppDelegate app;
};

TEST_F(LaunchWithoutView, MakesTheViewTitledVumboBox) {
  // Without this check the test could pass on a view that the harness had made.
  ASSERT_EQ(h().director()->getOpenGLView(), nullptr);
  ASSERT_TRUE(app.launch());
  ASSERT_NE(h().director()->getOpenGLView(), nullptr);
  EXPECT_EQ(h().director()->getOpenGLView()->getViewName(), "Vumbo Box");
}

TEST_F(LaunchTest, SeedsBothRandomGeneratorsWithTheClock) {
  // rand() picks tips, voices and page starts: seeding only the drand48 family would repeat
  // the same picks on every run.
  const int64_t now = 1458037299;
  // A fixed clock makes the seed the launch should use known to the test.
  engine::Clock::getInstance()->setFixedTime(now);
  // Puts both generators into a known state with a different seed, so a launch that leaves either
  // one unseeded gives another number than expected.
  std::srand(1);
  srand48(1);
  ASSERT_TRUE(launch());
  const int afterLaunch = std::rand();
  const long afterLaunch48 = lrand48();
  // Seeding again with the same time and drawing once gives the expected first numbers. The
  // launch's numbers must be drawn before this, as reseeding discards its state. The match also
  // requires that the launch itself draws nothing after seeding: one extra draw would shift the
  // sequence.
  std::srand(static_cast<unsigned>(now));
  srand48(now);
  EXPECT_EQ(afterLaunch, std::rand()) << "rand() is not seeded with the launch time";
  EXPECT_EQ(afterLaunch48, lrand48()) << "lrand48() is not seeded with the launch time";
}

TEST_F(LaunchTest, BackgroundStopsLoopAndMusicForegroundRestartsBoth) {
  ASSERT_TRUE(launch());
  auto* music = engine::AudioEngine::getInstance();
  music->playBackgroundMusic("snd/bgm.mp3", true);
  // Forgets the call that started the music, so the list at the end holds just the pause and the
  // resume.
  h().clearAudio();

  app.applicationDidEnterBackground();
  EXPECT_FALSE(h().director()->isAnimating());
  EXPECT_FALSE(music->isBackgroundMusicPlaying());
  // The frame count is taken after the switch to the background; ten further steps must leave it
  // unchanged.
  uint64_t frames = h().director()->getTotalFrames();
  h().step(10);
  EXPECT_EQ(h().director()->getTotalFrames(), frames) << "frames ran in the background";

  app.applicationWillEnterForeground();
  EXPECT_TRUE(h().director()->isAnimating());
  EXPECT_TRUE(music->isBackgroundMusicPlaying());
  EXPECT_EQ(audio(),
            (std::vector<std::string>{"pauseBackgroundMusic()", "resumeBackgroundMusic()"}));
}

// The shared state as the first sharedManagement() call makes it, built afresh here: the
// fixture puts the shared instance back with resetForTest(), which must agree with it.
class fresh_state : public Management {
 public:
  // The public constructor lets the test build a separate state directly, without going through
  // sharedManagement().
  fresh_state() = default;
};

TEST_F(LaunchTest, SharedStateStartsAtItsDefaultsAndIsMadeOnce) {
  // Each reader turns its field into text, so numbers, flags and strings fit into one table and
  // one comparison, such as pageIdx 1 read as "1".
  struct Field {
    const char* name;
    std::function<std::string(const Management&)> read;
    const char* value;
  };
  // Some readers capture this lambda by reference, so the table must not outlive this scope.
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  const Field fields[] = {
      {"pageIdx", [](const Management& m) { return std::to_string(m.pageIdx); }, "1"},
      {"openMode", [](const Management& m) { return std::to_string(m.openMode); }, "0"},
      {"isOverlayOpen", [&](const Management& m) { return b(m.isOverlayOpen); }, "false"},
      {"popupShown", [&](const Management& m) { return b(m.popupShown); }, "false"},
      {"cloudFileName", [](const Management& m) { return m.cloudFileName; }, ""},
      {"isOnline", [&](const Management& m) { return b(m.isOnline); }, "false"},
      {"albumFileName", [](const Management& m) { return m.albumFileName; }, ""},
      {"selectedUserId", [](const Management& m) { return m.selectedUserId; }, ""},
      {"isFirst", [&](const Management& m) { return b(m.isFirst); }, "true"},
      {"adVisitCount", [](const Management& m) { return std::to_string(m.adVisitCount); }, "0"},
  };
  // The object is reference counted, so it is made with new and given up with release() instead of
  // delete.
  auto* fresh = new fresh_state();
  for (const Field& f : fields) EXPECT_EQ(f.read(*fresh), f.value) << f.name << " of a new state";
  fresh->release();
  // The same table is checked against the shared instance after a launch, so it also shows that
  // launching changes none of these fields.
  ASSERT_TRUE(launch());
  Management* shared = Management::sharedManagement();
  for (const Field& f : fields) {
    EXPECT_EQ(f.read(*shared), f.value) << f.name << " right after launch";
  }

  // Later calls hand out the same instance and never apply the defaults again.
  shared->pageIdx = 7;
  shared->isFirst = false;
  // The values set above, 7 and false, differ from the defaults 1 and true, so a call that applied
  // the defaults again would be noticed.
  EXPECT_EQ(Management::sharedManagement(), shared);
  EXPECT_EQ(Management::sharedManagement()->pageIdx, 7);
  EXPECT_FALSE(Management::sharedManagement()->isFirst);
}

}  // namespace
