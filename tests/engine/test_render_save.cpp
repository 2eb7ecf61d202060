// Render-target saves written on the save worker: the completion comes once each, in the order
// asked, in a later frame that finds the whole file there (under the harness, the next frame),
// with the target still alive; frames never wait for the worker, but a reader of the file does;
// two saves of one target keep their own pictures; a director reset with a save in flight drops
// the completion safely.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/director/Director.h"
#include "engine/testing/Harness.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

using rendertest::near;

// A target that says when it is freed.
class WatchedTarget : public RenderTexture {
 public:
  static WatchedTarget* create(int w, int h, bool* freed) {
    auto* t = new WatchedTarget();
    if (!t->init(w, h, Format::RGBA8888)) {
      delete t;
      return nullptr;
    }
    t->freed_ = freed;
    t->autorelease();
    return t;
  }
  ~WatchedTarget() override {
    if (freed_ != nullptr) *freed_ = true;
  }

 private:
  bool* freed_ = nullptr;
};

// A picture busy enough that encoding it takes the worker a while.
void paintNoise(RenderTexture* target) {
  const int w = target->getPixelsWide(), h = target->getPixelsHigh();
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  uint32_t state = 99;
  for (uint8_t& b : px) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 24);
  }
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  auto* texture = new Texture2D();
  texture->initWithData(px.data(), w, h);
  Sprite* s = Sprite::createWithTexture(texture);
  texture->release();
  s->setAnchorPoint(Vec2::ZERO);
  target->begin();
  target->visit(s);
  target->end();
}

Color4B savedPixel(const std::string& path, int x, int y) {
  Image image;
  if (!image.initWithImageFile(path)) return {1, 2, 3, 4};
  return image.getPixel(x, y);
}

class RenderSaveTest : public testing::EngineTest {
 protected:
  std::string path(const std::string& name) { return harness().writablePath() + name; }
};

TEST_F(RenderSaveTest, CompletionsComeTheNextFrameOnceEachInOrderWithTheTargetAlive) {
  const Color4B colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  std::vector<std::string> done;
  bool freed[3] = {false, false, false};
  bool askedThisFrame = false;
  // Asked while a frame draws, as the drawing page asks from its actions.
  harness().director()->setDrawHook([&](Scene*) {
    if (askedThisFrame) return;
    askedThisFrame = true;
    for (int i = 0; i < 3; ++i) {
      WatchedTarget* t = WatchedTarget::create(5 + i, 4, &freed[i]);
      t->clear(colours[i].r / 255.f, colours[i].g / 255.f, colours[i].b / 255.f, 1);
      const std::string name = "order" + std::to_string(i) + ".png";
      t->saveToFile(name, true, [&, i, name](RenderTexture* target, const std::string& full) {
        EXPECT_FALSE(freed[i]);
        EXPECT_EQ(target->getPixelsWide(), 5 + i);
        EXPECT_EQ(full, path(name));
        // The whole file is there when its completion runs.
        EXPECT_TRUE(near(Image::premultiply(savedPixel(full, 4, 3)), colours[i]));
        done.push_back(name);
      });
    }
  });
  harness().step();
  EXPECT_TRUE(done.empty()) << "not in the frame that asked";
  EXPECT_FALSE(freed[0] || freed[1] || freed[2]) << "the saves hold their targets";
  harness().director()->setDrawHook(nullptr);
  harness().step();
  EXPECT_EQ(done, (std::vector<std::string>{"order0.png", "order1.png", "order2.png"}));
  EXPECT_TRUE(freed[0] && freed[1] && freed[2]) << "let go once the completion has run";
  harness().step(3);
  EXPECT_EQ(done.size(), 3u) << "once each";
}

TEST_F(RenderSaveTest, ABusyPictureIsWholeWhenItsCompletionRuns) {
  RenderTexture* big = RenderTexture::create(512, 512);
  paintNoise(big);
  const Image drawn = big->newImage();
  bool called = false;
  big->saveToFile("busy.png", true, [&](RenderTexture*, const std::string& full) {
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(full));
    EXPECT_TRUE(saved.getData() == drawn.getData());
    called = true;
  });
  harness().step();
  EXPECT_TRUE(called);
}

TEST_F(RenderSaveTest, FramesRunOnWhileTheWorkerWritesAndTheCompletionFindsTheFile) {
  // Frames driven straight through the director, as the app's loop runs them: none waits for
  // the worker, and the completion comes in the first one that finds the file written.
  RenderTexture* big = RenderTexture::create(1024, 1024);
  big->retain();
  paintNoise(big);
  const Image drawn = big->newImage();
  int calls = 0;
  big->saveToFile("running.png", true, [&](RenderTexture* target, const std::string& full) {
    EXPECT_EQ(target, big);
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(full));
    EXPECT_TRUE(saved.getData() == drawn.getData());
    ++calls;
  });
  Director* director = Director::getInstance();
  // A millisecond a frame, for at most 20 s.
  int frames = 0;
  for (; frames < 20000 && calls == 0; ++frames) {
    director->mainLoop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_GT(frames, 1) << "frames went on while the file was written";
  director->mainLoop();
  EXPECT_EQ(calls, 1);
  big->release();
}

TEST_F(RenderSaveTest, APictureReadWhileItIsBeingSavedIsTheSavedOne) {
  RenderTexture* big = RenderTexture::create(512, 512);
  paintNoise(big);
  const Image drawn = big->newImage();
  // No frame in between: the files may not be there yet, so the readers wait for them.
  big->saveToFile("image.png");
  Image byName;
  ASSERT_TRUE(byName.initWithImageFile(path("image.png")));
  EXPECT_TRUE(byName.getData() == drawn.getData());
  big->saveToFile("sprite.png");
  Sprite* shown = Sprite::create(path("sprite.png"));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->getTexture()->getData() == drawn.getData());
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(path("sprite.png")), shown->getTexture())
      << "cached under the file's name";
  // Saved again under the same name: the cache knows the file it read, and reads the new one.
  big->clear(0, 0, 1, 1);
  big->saveToFile("sprite.png");
  harness().step();
  Sprite* again = Sprite::create(path("sprite.png"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getTexture()->getPixel(5, 5), Color4B(0, 0, 255, 255));
}

TEST_F(RenderSaveTest, TwoSavesOfOneTargetKeepTheirOwnPictures) {
  RenderTexture* t = RenderTexture::create(3, 3);
  std::vector<std::string> done;
  auto record = [&](RenderTexture*, const std::string& full) { done.push_back(full); };
  t->clear(1, 0, 0, 1);
  t->saveToFile("first.png", true, record);
  t->saveToFile("same.png", true, record);
  t->clear(0, 1, 0, 1);  // drawn after the first two were asked
  t->saveToFile("second.png", true, record);
  t->saveToFile("same.png", true, record);
  harness().step();
  EXPECT_EQ(done, (std::vector<std::string>{path("first.png"), path("same.png"), path("second.png"),
                                            path("same.png")}));
  EXPECT_TRUE(near(savedPixel(path("first.png"), 1, 1), {255, 0, 0, 255}));
  EXPECT_TRUE(near(savedPixel(path("second.png"), 1, 1), {0, 255, 0, 255}));
  EXPECT_TRUE(near(savedPixel(path("same.png"), 1, 1), {0, 255, 0, 255})) << "the later one";
  // Written through temporary files that are all gone.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(harness().writablePath())) {
    files += e.path().extension() == ".png";
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  }
  EXPECT_EQ(files, 3u);
}

TEST_F(RenderSaveTest, ADirectorResetWithASaveInFlightDropsItsCompletion) {
  bool freed = false;
  bool called = false;
  WatchedTarget* t = WatchedTarget::create(512, 512, &freed);
  paintNoise(t);
  t->saveToFile("inflight.png", true, [&](RenderTexture*, const std::string&) { called = true; });
  Director::reset();
  EXPECT_TRUE(freed) << "the dropped completion let go of its target";
  EXPECT_FALSE(called);
  EXPECT_TRUE(std::filesystem::exists(path("inflight.png"))) << "the write was let finish";
  harness().step(2);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
