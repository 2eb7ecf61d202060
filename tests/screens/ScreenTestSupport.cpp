/*
 * Gives each home-screen test a fresh harness, default app state and installed screen routes, and
 * takes them down again afterwards. A test runs a scene, taps or steps through h(), then reads
 * back sounds and Java calls. The audio readers leave their record as it is, while javaCalls
 * empties its own, so a second call returns only what came since the first.
 */
#include "ScreenTestSupport.h"

#include "JavaCalls.h"
#include "core/JavaBridge.h"
#include "core/Management.h"
#include "core/PopupFrame.h"
#include "core/ScreenRoute.h"
#include "engine/scene/Scene.h"
#include "screens/ScreenRoutes.h"

namespace screenstest {

const std::string ScreenTest::kPop = "playEffect(snd/sfx/pop_small.wav)";

ScreenTest::ScreenTest(engine::testing::HarnessOptions options)
    : harness_(std::make_unique<engine::testing::Harness>(options)) {
  Management::sharedManagement()->resetForTest();
  JavaBridge::setActivityClassName("vumbo/desktop/AppActivity");
  JavaBridge::setActivityStoragePath(h().writablePath());
  ScreenRoutes::install();
  javatest::clearRecordedCalls();
}

ScreenTest::~ScreenTest() {
  // Popups are found through the harness, so they are dismissed while it still stands; the routes
  // go once no screen is left to use them.
  for (PopupFrame* popup : harness_->findAll<PopupFrame>()) popup->dismiss();
  harness_.reset();
  ScreenRoute::uninstallAll();
  Management::sharedManagement()->resetForTest();
}

void ScreenTest::run(engine::Scene* scene) {
  h().runScene(scene);
  h().step();
}

void ScreenTest::leaveScene() {
  for (PopupFrame* popup : harness_->findAll<PopupFrame>()) popup->dismiss();
  h().runScene(engine::Scene::create());
}

std::vector<std::string> ScreenTest::audio() const {
  std::vector<std::string> out;
  for (const auto& c : harness_->audioCalls()) {
    out.push_back(c.name + "(" + (c.args.empty() ? "" : c.args[0]) + ")");
  }
  return out;
}

std::vector<std::string> ScreenTest::effects() const {
  std::vector<std::string> out;
  for (const auto& c : harness_->audioCalls()) {
    if (c.name == "playEffect" && !c.args.empty()) out.push_back(c.args[0]);
  }
  return out;
}

std::vector<std::string> ScreenTest::javaCalls() {
  std::vector<std::string> calls = javatest::recordedCalls();
  javatest::clearRecordedCalls();
  return calls;
}

}  // namespace screenstest
