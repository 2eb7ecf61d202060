// Frame animations: which frame a sprite shows on each step, delay units, loops, reverse, and
// getting the original picture back at the end or on an early stop.

#include <ostream>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "test_action_fixture.h"

namespace engine::test {
namespace {

// A 4 x 1 texture: frames 0, 1 and 2 are its first three pixels, the sprite starts on pixel 3.
class AnimateFixture : public ActionFixture {
 protected:
  // The base set-up has to run first, because it creates the scene_ that the sprite is added to at
  // the end.
  void SetUp() override {
    ActionFixture::SetUp();
    // Every pixel is the same opaque white, so the frames differ only in their rectangles and not
    // in colour.
    std::vector<uint8_t> pixels(4 * 4, 255);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), 4, 1));
    texture->autorelease();
    for (int i = 0; i < 3; ++i) {
      frames_.push_back(SpriteFrame::createWithTexture(texture, Rect(float(i), 0, 1, 1)));
    }
    sprite_ = Sprite::createWithTexture(texture, Rect(3, 0, 1, 1));
    scene_->addChild(sprite_);
  }
  // Frame i was cut at x = i, so the left edge of the sprite's rectangle is the frame number, and
  // 3 means the original picture.
  int shown() const { return static_cast<int>(sprite_->getTextureRect().origin.x); }
  // The reading is taken after each step, so the first entry is what the sprite shows once the
  // first frame has run.
  std::vector<int> shownPerStep(int steps) {
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
      step();
      seen.push_back(shown());
    }
    return seen;
  }
  // Each entry in `order` lasts 0.05 s, which is three steps of 1/60 s, so a three-entry animation
  // ends on step 9.
  Animation* animation(const std::vector<int>& order, bool restore, unsigned loops = 1) {
    std::vector<SpriteFrame*> list;
    for (int i : order) list.push_back(frames_[static_cast<size_t>(i)]);
    Animation* a = Animation::createWithSpriteFrames(list, 0.05f, loops);
    a->setRestoreOriginalFrame(restore);
    return a;
  }

  // These are plain pointers that the fixture does not retain; each test builds its animation from
  // them before its first step.
  std::vector<SpriteFrame*> frames_;
  Sprite* sprite_ = nullptr;
};

// The picture changes on the step that reaches a multiple of 0.05 s: step 3 shows frame 1 and step
// 6 shows frame 2, which then stays.
TEST_F(AnimateFixture, ShowsEachFrameForItsDelay) {
  sprite_->runAction(Animate::create(animation({0, 1, 2}, false)));
  EXPECT_EQ(shownPerStep(10), (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 2, 2}));
}

// Frame 2 gets only steps 6 to 8, since step 9 reaches 0.15 s and puts pixel 3 back in that same
// step.
TEST_F(AnimateFixture, RestoresTheOriginalFrameWhenItEnds) {
  sprite_->runAction(Animate::create(animation({0, 1, 2}, true)));
  EXPECT_EQ(shownPerStep(10), (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3}));
}

// The second loop begins on step 9, with no extra step on the last frame in between, and ends on
// step 18.
TEST_F(AnimateFixture, LoopsStartOverFromTheFirstFrame) {
  Animate* animate = Animate::create(animation({0, 1, 2}, false, 2));
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
  sprite_->runAction(animate);
  EXPECT_EQ(shownPerStep(19),
            (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2}));
}

// Two units of 0.05 s hold frame 0 until step 6. The restore flag is left unset here, and the last
// frame stays.
TEST_F(AnimateFixture, DelayUnitsStretchAFrame) {
  std::vector<AnimationFrame*> list = {AnimationFrame::create(frames_[0], 2.f),
                                       AnimationFrame::create(frames_[1], 1.f)};
  Animation* a = Animation::create(list, 0.05f);
  EXPECT_FLOAT_EQ(a->getDuration(), 0.15f);
  sprite_->runAction(Animate::create(a));
  EXPECT_EQ(shownPerStep(10), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
}

TEST_F(AnimateFixture, ReversePlaysTheFramesBackwards) {
  Animate* forward = Animate::create(animation({0, 1, 2}, false));
  sprite_->runAction(forward->reverse());
  EXPECT_EQ(shownPerStep(10), (std::vector<int>{2, 2, 1, 1, 1, 0, 0, 0, 0, 0}));
}

struct EarlyStopRow {
  bool restore;
  int shownAfterStop;
};
// GoogleTest calls this to print the parameter, in place of a dump of its bytes.
void PrintTo(const EarlyStopRow& row, std::ostream* os) {
  *os << (row.restore ? "restore" : "keep");
}

class AnimateEarlyStop : public AnimateFixture,
                         public ::testing::WithParamInterface<EarlyStopRow> {};

// Step 4 is at about 0.067 s, inside frame 1. RepeatForever never ends by itself, so any restoring
// must come from the stop.
TEST_P(AnimateEarlyStop, StopsOnTheCurrentFrameOrRestores) {
  sprite_->runAction(
      RepeatForever::create(Animate::create(animation({0, 1, 2}, GetParam().restore))));
  step(4);
  ASSERT_EQ(shown(), 1);
  sprite_->stopAllActions();
  EXPECT_EQ(shown(), GetParam().shownAfterStop);
  step(5);
  EXPECT_EQ(shown(), GetParam().shownAfterStop);
}

INSTANTIATE_TEST_SUITE_P(Restore, AnimateEarlyStop,
                         ::testing::Values(EarlyStopRow{false, 1}, EarlyStopRow{true, 3}));

// The test's own retain keeps the action alive between its runs, when no node is running it. Each
// run lasts six steps, so eight are enough to finish it.
TEST_F(AnimateFixture, AKeptAnimationPlaysAgainAndOnANodeThatIsNoSpriteDoesNothing) {
  Animate* animate = Animate::create(animation({0, 1}, false));
  animate->retain();
  sprite_->runAction(animate);
  step(8);
  EXPECT_EQ(shown(), 1);
  sprite_->runAction(animate);
  step(1);
  EXPECT_EQ(shown(), 0);
  step(8);
  Node* plain = addNode();
  plain->runAction(animate);
  step(8);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
  animate->release();
}

}  // namespace
}  // namespace engine::test
