/*
 * Prepares the saved state a page reads, opens the page, and then inspects it through the scene
 * tree or through rendered pixels. openPage records the drawing's path in drawingFile_, which
 * drawingCopies later uses to count the sprites showing it. The helpers that outlive a scene or a
 * parent hold their own reference to the node meanwhile.
 */
#include "PageTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/Management.h"
#include "engine/director/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace pagetest {

const char* nameOf(Drawing mode) {
  switch (mode) {
    case Drawing::Story:
      return "story";
    case Drawing::Cloud:
      return "cloud";
    case Drawing::None:
      return "no drawing";
  }
  return "?";
}

page_frame* StoryPageTest::openPage(int number, Drawing mode) {
  Management* m = Management::sharedManagement();
  // Keep the story overlay's new-mascot notice, which swallows touches, out of the way.
  engine::UserDefault::getInstance()->setIntegerForKey("draw", 1);
  // Cleared first, so that a page opened without a drawing doesn't keep the path of an earlier
  // one.
  drawingFile_.clear();
  if (mode == Drawing::Cloud) {
    const std::string story = writeDrawing("cloud_s.png");
    drawingFile_ = h().writablePath() + "temp/cloud_s.png";
    // Moves the file instead of copying it, so the drawing exists only at the cloud path and the
    // page can't find it in the story folder.
    std::rename(story.c_str(), drawingFile_.c_str());
    m->albumFileName.clear();
    m->cloudFileName = "cloud_s.png";
    return openCloudPage(number);
  }
  m->openMode = 0;
  if (mode == Drawing::Story) {
    drawingFile_ = writeDrawing();
  } else {
    m->albumFileName.clear();
  }
  return openStoryPage(number);
}

::testing::AssertionResult WholeRange::add(float value) {
  const float whole = std::round(value);
  // Allows for float error: 2.995 counts as 3, while 2.5 is refused and leaves low and high
  // unchanged.
  if (std::abs(value - whole) > 0.01f) {
    return ::testing::AssertionFailure() << value << " is no whole number";
  }
  low = std::min(low, static_cast<int>(whole));
  high = std::max(high, static_cast<int>(whole));
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WholeRange::spans(int lo, int hi) const {
  if (low == lo && high == hi) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the values ran from " << low << " to " << high << ", not from " << lo << " to " << hi;
}

bool StoryPageTest::leavesFrom(engine::Node* page, engine::Node* object, float y) {
  if (engine::PhysicsBody* body = engine::getPhysicsBody(object)) body->setEnabled(false);
  // Keeps the object alive if the page drops it during the two frames; otherwise getParent() below
  // would read a freed node.
  object->retain();
  object->setPosition(engine::Director::getInstance()->getVisibleSize().width / 2.f, y);
  page->addChild(object, 30);
  h().step(2);
  const bool left = object->getParent() == nullptr;
  if (!left) object->removeFromParent();
  object->release();
  return left;
}

size_t StoryPageTest::drawingCopies() const {
  if (drawingFile_.empty()) return 0;
  // h() is not const, hence the cast; the search itself only looks for sprites.
  return const_cast<StoryPageTest*>(this)->h().findAllByPicture(drawingFile_).size();
}

void StoryPageTest::leaveHoldingPage(page_frame* page, double seconds) {
  ASSERT_NE(page, nullptr);
  const int number = page->pageNumber();
  // Without this reference, leaving the scene could free the page before the checks and the
  // remaining delays have run.
  page->retain();
  leaveScene();
  EXPECT_EQ(frametest::sharedPage(number), nullptr);
  EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(page->getChildren().empty());
  h().stepSeconds(seconds);
  page->release();
}

engine::Color4B StoryPageTest::screenPixel(const engine::Vec2& p) {
  const engine::Size frame = engine::Director::getInstance()->getVisibleSize();
  // Draws into a new surface of the visible size, so one unit of the scene is one pixel.
  engine::RenderSurface surface(static_cast<int>(frame.width), static_cast<int>(frame.height));
  engine::Renderer::renderScene(h().runningScene(), surface);
  return surface.getPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

engine::Color4B StoryPageTest::pictureColour(const std::string& path, int x, int y) const {
  engine::Image image;
  if (!image.initWithImageFile(engine::testing::Harness::defaultResourceDir() + "/" + path)) {
    ADD_FAILURE() << "no picture " << path;
    return {};
  }
  // Image rows count from the top, so y is turned over: in a picture 100 high, y 0 reads row 99.
  return image.getPixel(x, image.getHeight() - 1 - y);
}

bool StoryPageTest::near(const engine::Color4B& a, const engine::Color4B& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace pagetest
