// The drawing page's save while its files are written off the main loop: the thumbnail's
// completion comes a frame after the thumbnail was asked, so the child can leave in between,
// and a director reset can come while a file is still being written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "test_draw_support.h"

namespace {

using engine::Vec2;
namespace fs = std::filesystem;

class DrawSaveWorkerTest : public drawtest::DrawTest {
 protected:
  page_draw* paintedPage() {
    page_draw* page = openDrawing(6);
    page->setPosition(Vec2::ZERO);
    page->isDrawEnabled = true;
    stroke(Vec2(300.f, 200.f), Vec2(502.f, 200.f));
    h().clearLog();
    return page;
  }
  std::string my(const std::string& name) { return h().writablePath() + "my/" + name; }
};

TEST_F(DrawSaveWorkerTest, LeavingBetweenTheThumbnailAndItsCompletionLeavesThePageAlone) {
  page_draw* page = paintedPage();
  engine::Scene* running = h().runningScene();
  page->callsave();
  // The page asks for the thumbnail 1.2 s on; one frame later, before its completion runs in
  // that frame's drawing phase, the scene goes.
  running->runAction(engine::Sequence::create(
      engine::DelayTime::create(1.2f + 1.f / 60.f), engine::CallFunc::create([] {
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
      })));
  h().stepSeconds(1.3);
  EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
  h().stepSeconds(2.0);
  EXPECT_FALSE(h().logContains("page_draw::onThumbnailSaved()"));
  EXPECT_FALSE(h().logContains("page_draw::moveList()"));
  EXPECT_TRUE(fs::is_regular_file(my("temp_s.png"))) << "the file is still written";
}

TEST_F(DrawSaveWorkerTest, ADirectorResetWhileTheFullPictureIsWrittenIsSafe) {
  page_draw* page = paintedPage();
  page->callsave();
  engine::Director::reset();
  EXPECT_EQ(page_draw::sharedpage_draw(), nullptr);
  EXPECT_TRUE(fs::is_regular_file(my("temp.png"))) << "the write was let finish";
  h().step(3);
  EXPECT_FALSE(h().logContains("page_draw::onThumbnailSaved()"));
}

}  // namespace
