#pragma once
// One fixture for the story page suites: a fresh harness over the generated resources, the
// shared app state at its defaults, the "my/" and "temp/" folders, and helpers that open any of
// the 19 page classes in story mode (its own scene) or in cloud mode (above a gallery scene).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "frame/page_frame.h"

namespace engine {
class PhysicsScene;
class PhysicsWorld;
}  // namespace engine

namespace frametest {

// page_N::createScene() and page_N::create() by page number.
engine::Scene* createSceneFor(int number);
page_frame* createPage(int number);
// page_N::sharedpage_N() by page number.
page_frame* sharedPage(int number);

class FrameTest : public ::testing::Test {
 protected:
  explicit FrameTest(engine::testing::HarnessOptions options = {});
  ~FrameTest() override;

  engine::testing::Harness& h() { return *harness_; }

  // Writes a plain opaque w x h picture to the writable "my/" + name and makes it the album.
  std::string writeDrawing(const std::string& name = "drawing_s.png", int w = 300, int h = 300);
  // Story mode: runs page_N::createScene() and returns the page on stage.
  page_frame* openStoryPage(int number);
  // Cloud mode: runs a gallery physics scene of gravity (0, -600) and adds page_N::create()
  // above it, as a gallery list does.
  page_frame* openCloudPage(int number);
  engine::PhysicsScene* gallery() const { return gallery_; }
  // Replaces the running scene with an empty one (the page leaves the stage); open popups are
  // dismissed first, as a child would have to before leaving.
  void leaveScene();
  void dismissPopups();
  // "name(arg0)" of every audio call since the last clearAudio().
  std::vector<std::string> audio() const;
  bool played(const std::string& call) const;

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
  engine::PhysicsScene* gallery_ = nullptr;
};

}  // namespace frametest
