// The logo splash: "temp/", first-run settings, picture, sound and the move to the title.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"
#include "core/LoadingScene.h"
#include "core/ScreenRoute.h"
#include "core/logo.h"
#include "engine/addons/LwfNode.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionScene.h"

namespace fs = std::filesystem;
using engine::UserDefault;
using Kind = engine::UserDefault::Write::Kind;
using W = engine::UserDefault::Write;

namespace {

class LogoTest : public coretest::CoreTest {};

// One start of the app: the settings found in storage, and the exact writes and log lines that
// creating the logo must cause. An empty list of writes means that not even a flush may happen.
struct FirstRunRow {
  const char* name;
  std::vector<W> before;  // stored by an earlier run
  std::vector<W> writes;  // what the logo writes, flushes included, in order
  std::vector<std::string> logLines;
};

class LogoFirstRun : public LogoTest, public ::testing::WithParamInterface<FirstRunRow> {};

TEST_P(LogoFirstRun, WritesOnlyTheMissingDefaults) {
  auto* settings = UserDefault::getInstance();
  for (const W& w : GetParam().before) {
    // Recorded values are text, so a row is replayed by comparing with "true" or by std::stoi.
    // Flush entries match neither test and are skipped.
    if (w.kind == Kind::Bool) settings->setBoolForKey(w.key, w.value == "true");
    if (w.kind == Kind::Int) settings->setIntegerForKey(w.key, std::stoi(w.value));
  }
  // The seeded values are flushed first and the records cleared afterwards; otherwise the set-up's
  // own writes would count as writes of the logo.
  settings->flush();
  h().clearSettingsWrites();
  h().clearLog();

  ASSERT_NE(logo::create(), nullptr);
  EXPECT_THAT(h().settingsWrites(), ::testing::ElementsAreArray(GetParam().writes));
  for (const char* line : {"firstsetting", "heartSetting"}) {
    auto texts = h().logTexts();
    // The count becomes a bool, so a listed line is expected exactly once and an unlisted one not
    // at all: a line logged twice gives 2 == 1 and fails.
    bool expected = std::count(GetParam().logLines.begin(), GetParam().logLines.end(), line);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), line), expected) << line;
  }
  // What an earlier run (or another screen) stored survives.
  for (const W& w : GetParam().before) {
    // Integers are read back because a default of 0 would visibly replace them: in the older
    // install "nation" must still be 42 and "point" 30.
    if (w.kind == Kind::Int) {
      EXPECT_EQ(settings->getIntegerForKey(w.key), std::stoi(w.value));
    }
  }
}

const W kFlush{Kind::Flush, "", ""};

// The defaults come in two independent blocks, each guarded by its own flag and ended by its own
// flush. A fresh install runs both. With "firstSetting" stored, only the "getHeart" block runs,
// and with both flags stored nothing is written. The logged "firstsetting" differs in case from
// the key "firstSetting".
INSTANTIATE_TEST_SUITE_P(Runs, LogoFirstRun,
                         ::testing::Values(FirstRunRow{"freshInstall",
                                                       {},
                                                       {{Kind::Int, "nation", "0"},
                                                        {Kind::Int, "setprofile", "0"},
                                                        {Kind::Int, "profile1", "0"},
                                                        {Kind::Int, "profile2", "0"},
                                                        {Kind::Int, "profile3", "0"},
                                                        {Kind::Int, "profile4", "0"},
                                                        {Kind::Int, "review", "0"},
                                                        {Kind::Bool, "firstSetting", "true"},
                                                        {Kind::Int, "point", "0"},
                                                        kFlush,
                                                        {Kind::Int, "getHeart", "0"},
                                                        {Kind::Bool, "heartSetting", "true"},
                                                        kFlush},
                                                       {"firstsetting", "heartSetting"}},
                                           FirstRunRow{"olderInstallWithoutHearts",
                                                       {{Kind::Bool, "firstSetting", "true"},
                                                        {Kind::Int, "nation", "42"},
                                                        {Kind::Int, "profile2", "3"},
                                                        {Kind::Int, "point", "30"}},
                                                       {{Kind::Int, "getHeart", "0"},
                                                        {Kind::Bool, "heartSetting", "true"},
                                                        kFlush},
                                                       {"heartSetting"}},
                                           FirstRunRow{"laterRun",
                                                       {{Kind::Bool, "firstSetting", "true"},
                                                        {Kind::Bool, "heartSetting", "true"},
                                                        {Kind::Int, "setprofile", "1"},
                                                        {Kind::Int, "point", "70"}},
                                                       {},
                                                       {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogoTest, EmptiesTheTempFolderOfTheLastRun) {
  fs::path temp = fs::path(h().writablePath()) / "temp";
  // The nested folder makes the clean-up prove that it works recursively; removing plain files
  // alone would leave "sub" behind.
  fs::create_directories(temp / "sub");
  std::ofstream(temp / "snapshot.png") << "old";
  std::ofstream(temp / "sub" / "pic.png") << "old";
  ASSERT_NE(logo::create(), nullptr);
  // This has to be an ASSERT: fs::is_empty throws when the folder does not exist, so the test must
  // stop here if "temp" itself was removed.
  ASSERT_TRUE(fs::is_directory(temp));
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(LogoTest, CreatesAMissingTempFolder) {
  fs::path temp = fs::path(h().writablePath()) / "temp";
  // Guards the premise: if the folder were already there, the check after create() would prove
  // nothing.
  ASSERT_FALSE(fs::exists(temp));
  ASSERT_NE(logo::create(), nullptr);
  EXPECT_TRUE(fs::is_directory(temp));
}

TEST_F(LogoTest, RefusesToEmptyTempUnderAnEmptyOrRelativeWritablePath) {
  // "temp/" under such a path would be a folder of the current directory.
  fs::path cwd = fs::path(h().writablePath()) / "cwd";
  // Both places that a relative path could reach get a file to lose: "" and "./" lead to cwd/temp,
  // "rel/" leads to cwd/rel/temp.
  fs::create_directories(cwd / "temp");
  fs::create_directories(cwd / "rel" / "temp");
  std::ofstream(cwd / "temp" / "keep.txt") << "mine";
  std::ofstream(cwd / "rel" / "temp" / "keep.txt") << "mine";
  // The current directory belongs to the whole process, so it is saved here and put back before
  // the final checks. The loop uses EXPECT, which does not return early, so a failed row cannot
  // skip the restore.
  fs::path saved = fs::current_path();
  fs::current_path(cwd);
  for (const char* writable : {"", "rel/", "rel", "./"}) {
    EXPECT_FALSE(logo::prepareTempFolder(writable)) << writable;
  }
  fs::current_path(saved);
  EXPECT_TRUE(fs::exists(cwd / "temp" / "keep.txt"));
  EXPECT_TRUE(fs::exists(cwd / "rel" / "temp" / "keep.txt"));
}

TEST_F(LogoTest, ShowsWhiteAndTheAnimationAtItsOrigin) {
  h().runScene(logo::createScene());
  auto* layer = h().findFirst<logo>();
  ASSERT_NE(layer, nullptr);
  auto colours = h().findAll<engine::LayerColor>();
  // Exactly one colour layer must exist before its index 0 is used below.
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours[0]->getParent(), layer);
  EXPECT_EQ(colours[0]->getLocalZOrder(), 0);
  EXPECT_EQ(colours[0]->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_EQ(colours[0]->getOpacity(), 255);
  EXPECT_EQ(colours[0]->getContentSize(), engine::Size(1024, 768));
  engine::Node* animation = layer->getAnimationNode();
  ASSERT_NE(animation, nullptr);
  EXPECT_NE(dynamic_cast<engine::LwfNode*>(animation), nullptr);
  EXPECT_EQ(animation->getName(), "lwf/quindlemar_logo_line/quindlemar_logo_line.lwf");
  // The x is 512 - 700 = -188, left of the screen's edge, and the y is the top edge of the 768
  // high screen.
  EXPECT_EQ(animation->getPosition(), engine::Vec2(1024 / 2 - 700, 768));
  EXPECT_EQ(animation->getLocalZOrder(), 1);
}

class LogoWide : public coretest::CoreTest {
 protected:
  // Static because it runs while the base class is still being constructed, when no member of the
  // fixture exists yet.
  static engine::testing::HarnessOptions wide() {
    auto o = defaultOptions();
    o.frameSize = {1366, 768};
    return o;
  }
  LogoWide() : CoreTest(wide()) {}
};

TEST_F(LogoWide, PlacesTheAnimationByTheVisibleWidth) {
  h().runScene(logo::createScene());
  // The x follows the width: 683 - 700 = -17 here, against -188 on the 1024 wide screen. A fixed
  // offset would fail one of the two tests.
  EXPECT_EQ(h().findFirst<logo>()->getAnimationNode()->getPosition(),
            engine::Vec2(1366.f / 2 - 700, 768));
}

// A screen of the test's own, standing in for the title scene behind the bridge.
class test_title : public engine::Layer {
 public:
  static int built;
  // Starts as true, the failing value, so the check for false can pass only after createScene()
  // has set it.
  static bool logoOnStageWhenBuilt;
  // createScene() is static and cannot reach the fixture, so the test lends it the harness here.
  // It must be set before the title is built, as createScene() uses it without a null check.
  static engine::testing::Harness* harness;
  static engine::Scene* createScene() {
    ++built;
    logo* l = harness->findFirst<logo>();
    // A logo that is still in the tree but no longer running does not count as being on stage.
    logoOnStageWhenBuilt = l && l->isRunning();
    engine::Scene* s = engine::Scene::create();
    s->addChild(engine::createAutoreleased<test_title>());
    return s;
  }
};
int test_title::built = 0;
bool test_title::logoOnStageWhenBuilt = true;
engine::testing::Harness* test_title::harness = nullptr;

// Looks for the bridge by its full template type. The target is part of that type, so a bridge to
// another screen is not found.
bool onBridge(engine::testing::Harness& h) {
  return h.findFirst<LoadingScene<ScreenRoute::Screen<ScreenRoute::Target::intro>>>() != nullptr;
}

TEST_F(LogoTest, SoundAtPointTwoAndTitleBridgeAtTwoPointFiveSeconds) {
  struct Row {
    int frame;  // frames run since the logo scene started
    bool sound;
    bool bridgeOrLater;
  };
  // The rows bracket both moments at 60 frames a second: 0.2 s is frame 12, tested at 11 and 13,
  // and 2.5 s is frame 150, tested at 148 and 152. The gaps leave room for a frame of rounding.
  const Row rows[] = {{1, false, false}, {11, false, false}, {13, true, false},
                      {60, true, false}, {148, true, false}, {152, true, true}};
  h().runScene(logo::createScene());
  // Cleared after the scene has started, so only sounds from the stepped frames are counted.
  h().clearAudio();
  int frame = 0;
  bool bridgeSeen = false;
  for (const Row& row : rows) {
    // The frame counter carries on from row to row, so the rows must be in ascending order.
    while (frame < row.frame) {
      h().step();
      ++frame;
      // Checked after each step and remembered, because the bridge may be on stage only briefly
      // between two rows.
      bridgeSeen = bridgeSeen || onBridge(h());
    }
    bool sound = !h().audioCalls().empty();
    EXPECT_EQ(sound, row.sound) << "frame " << frame;
    // Either sign will do: the bridge was seen at some frame, or the logo is already gone.
    EXPECT_EQ(bridgeSeen || h().findFirst<logo>() == nullptr, row.bridgeOrLater)
        << "frame " << frame;
  }
  // The rows only ask whether there was a sound; this makes sure that it was played once in all
  // 152 frames.
  ASSERT_EQ(h().audioCalls().size(), 1u);
  EXPECT_EQ(h().audioCalls()[0].name, "playEffect");
  EXPECT_EQ(h().audioCalls()[0].args,
            (std::vector<std::string>{"snd/logo.mp3", "false", "1", "0", "1"}));
}

TEST_F(LogoTest, WithoutAnInstalledTitleTheRunStaysOnTheEmptyBridge) {
  h().runScene(logo::createScene());
  // 3.7 s covers the 2.5 s of the logo and the 1 s a fade would take, with 0.2 s to spare, so the
  // run has settled.
  h().stepSeconds(2.5 + 1.0 + 0.2);
  EXPECT_EQ(h().findFirst<logo>(), nullptr);
  EXPECT_TRUE(onBridge(h()));
  EXPECT_TRUE(h().logContains("ScreenRoute: no intro could be made"));
  EXPECT_TRUE(h().logContains("LoadingScene: the target scene could not be built"));
}

TEST_F(LogoTest, AnInstalledTitleIsBuiltOnceAfterTheLogoLeft) {
  // Static members keep their values between tests, so the counter starts again from zero.
  test_title::built = 0;
  test_title::harness = &h();
  // Installed before the logo runs, so that the route already has a maker when the bridge asks for
  // its target.
  ScreenRoute::install(ScreenRoute::Target::intro, [] { return test_title::createScene(); });
  h().runScene(logo::createScene());
  h().stepSeconds(2.5 + 0.1);
  // At 2.6 s the bridge may still be the running scene or may already be inside the transition to
  // the title, so both are accepted.
  EXPECT_TRUE(onBridge(h()) || dynamic_cast<engine::TransitionScene*>(h().runningScene()));
  h().stepSeconds(1.0 + 0.1);  // the bridge's white fade
  EXPECT_EQ(test_title::built, 1);
  EXPECT_FALSE(test_title::logoOnStageWhenBuilt);
  EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(h().runningScene()), nullptr);
  EXPECT_NE(h().findFirst<test_title>(), nullptr);
  // The destructor's line shows that the logo was really freed and not merely taken off the stage.
  EXPECT_TRUE(h().logContains("logo::~logo()"));
}

}  // namespace
