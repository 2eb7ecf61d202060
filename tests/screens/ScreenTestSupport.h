#pragma once
// One fixture for the suites of the home screen and the screens around it: a fresh harness over
// the generated resources, the shared app state at its defaults, the routes of the screens
// library installed, and readers of the sounds and the Java activity's calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"

namespace screenstest {

class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(engine::testing::HarnessOptions options = {});
  ~ScreenTest() override;

  engine::testing::Harness& h() { return *harness_; }

  // Runs `scene` (replacing the running one) and steps one frame.
  void run(engine::Scene* scene);
  // Steps through a scene bridge's 1 s fade from white.
  void stepThroughBridge() { h().stepSeconds(1.1); }
  // Dismisses the open popups, then replaces the running scene with an empty one.
  void leaveScene();
  // "name(arg0)" of every audio call since the last clearAudio().
  std::vector<std::string> audio() const;
  // The Java activity's calls since the last time this was asked.
  std::vector<std::string> javaCalls();
  // The sounds played since the last clearAudio(), by their first argument only.
  std::vector<std::string> effects() const;

  static const std::string kPop;

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace screenstest
