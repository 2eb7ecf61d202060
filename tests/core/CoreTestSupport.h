#pragma once
// One fixture for the core's engine suites: a fresh harness per test over a small resource
// folder of plain pictures, and the shared app state back at its defaults.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"

namespace coretest {

// Pictures the popups and the logo name, with deliberate sizes; missing on purpose: the award
// pictures other than 3 and 10, and every flag above 95.
const std::string& resourceDir();
// Writes a plain picture of w x h at dir + name (folders are made).
void writePicture(const std::string& path, int w, int h);

class CoreTest : public ::testing::Test {
 protected:
  explicit CoreTest(engine::testing::HarnessOptions options = defaultOptions());
  static engine::testing::HarnessOptions defaultOptions();

  engine::testing::Harness& h() { return *harness_; }
  // A running scene the popups can be created in.
  engine::Scene* runEmptyScene();
  // Names of the audio calls with their first argument, such as "playEffect(snd/logo.mp3)".
  std::vector<std::string> audio() const;

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace coretest
