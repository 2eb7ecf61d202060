// The scene bridge: the leaving screen is gone before the target is built, then a 1 s white
// fade into the target.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/LoadingScene.h"
#include "engine/scene/TransitionFade.h"

namespace {

// The log is a function-local static, so it outlives a single test: SetUp has to clear it, and the
// order of its lines is what the tests compare.
std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

// The screen that asks for the change.
class leaving_screen : public engine::Layer {
 public:
  void onExit() override {
    events().push_back("leaving exit");
    engine::Layer::onExit();
  }
};

// The target, built by the bridge.
class target_screen : public engine::Layer {
 public:
  static engine::Scene* createScene() {
    events().push_back("target built");
    engine::Scene* s = engine::Scene::create();
    s->addChild(engine::createAutoreleased<target_screen>());
    return s;
  }
  void onEnter() override {
    events().push_back("target enter");
    engine::Layer::onEnter();
  }
};

// A target whose set-up failed.
struct broken_screen {
  // The null scene goes back to the bridge, which must then stay on stage instead of replacing
  // itself.
  static engine::Scene* createScene() { return nullptr; }
};

class LoadingSceneTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    events().clear();
    engine::Scene* first = engine::Scene::create();
    first->addChild(engine::createAutoreleased<leaving_screen>());
    h().runScene(first);
  }
};

TEST_F(LoadingSceneTest, EveryCallGivesItsOwnBridge) {
  // Neither scene is ever run, so this checks construction alone: two calls must not share a scene
  // or a bridge node.
  engine::Scene* a = LoadingScene<target_screen>::scene();
  engine::Scene* b = LoadingScene<target_screen>::scene();
  ASSERT_NE(a, b);
  ASSERT_EQ(a->getChildrenCount(), 1u);
  ASSERT_EQ(b->getChildrenCount(), 1u);
  EXPECT_NE(a->getChildren()[0], b->getChildren()[0]);
  EXPECT_NE(dynamic_cast<LoadingScene<target_screen>*>(a->getChildren()[0]), nullptr);
  EXPECT_TRUE(events().empty()) << "nothing is built before the bridge is on stage";
}

TEST_F(LoadingSceneTest, BuildsTheTargetAfterTheLeavingScreenExitedThenFadesFromWhite) {
  h().director()->replaceScene(LoadingScene<target_screen>::scene());
  // One step carries out the replacement and lets the bridge build its target. The target is not
  // entered yet, so the log stops at "target built".
  h().step();
  EXPECT_THAT(events(), ::testing::ElementsAre("leaving exit", "target built"));
  h().step();  // the fade starts at the next switch point; the target enters with it
  EXPECT_THAT(events(), ::testing::ElementsAre("leaving exit", "target built", "target enter"));

  auto* fade = dynamic_cast<engine::TransitionFade*>(h().runningScene());
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->getFadeColor(), engine::Color3B(255, 255, 255));
  // The two waits bracket the fade's end: at 0.9 s the transition is still the running scene, at
  // 1.1 s it has given way to the target.
  h().stepSeconds(0.9);
  EXPECT_NE(dynamic_cast<engine::TransitionFade*>(h().runningScene()), nullptr)
      << "the fade lasts 1 s";
  h().stepSeconds(0.2);
  EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(h().runningScene()), nullptr);
  EXPECT_NE(h().findFirst<target_screen>(), nullptr);
  EXPECT_EQ(h().findFirst<LoadingScene<target_screen>>(), nullptr);
  // A second build during the fade would show here as a count of 2.
  EXPECT_EQ(std::count(events().begin(), events().end(), "target built"), 1);
}

TEST_F(LoadingSceneTest, ATargetThatFailsToBuildLeavesTheBridgeStanding) {
  h().director()->replaceScene(LoadingScene<broken_screen>::scene());
  // 1.5 s is longer than the 1 s fade, so a transition started by mistake would have replaced the
  // bridge by now.
  h().stepSeconds(1.5);
  EXPECT_NE(h().findFirst<LoadingScene<broken_screen>>(), nullptr);
  EXPECT_TRUE(h().logContains("could not be built"));
}

}  // namespace
