// Story page 18, capsule machine, driven through the harness: one turn from the coin to the
// toy and the coin's return, the handle's touch area, the bodies' materials and masks, where
// capsules and toys come to rest, dragging and flinging a toy (also when the touch is
// cancelled), the toy kinds, the three ways of finding the drawing, leaving mid-animation and
// the layout on screen.

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "PageTestSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_10_19/page_18.h"
#include "story_10_19/page_18_handle.h"
#include "story_10_19/page_18_toy.h"

namespace {

using pagetest::Drawing;

// Drives page 18 through the harness as a player would, with taps, drags and stepped frames, and
// reads the result from the page's nodes, their physics bodies and the log of played sounds. The
// helpers follow the order the machine imposes: an idle coin, a lit knob, a turn of the handle, a
// popped capsule, then a toy. Turning and opening therefore build on dropping the coin, and each
// helper waits for a state rather than for a fixed time. Draws are random, so tests of one turn
// accept whichever toy comes, while the long runs call page methods directly to cover whole
// ranges.
class Page18Test : public pagetest::StoryPageTest {
 protected:
  page_18* openPage18(Drawing mode = Drawing::Story) {
    page_18* page = open<page_18>(18, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Half the visible size on each axis: on a page of 1024 by 768 this is (512, 384). The coin
  // first appears here and the capsule pops out here, so it serves both as a place to tap and as
  // an expected position.
  engine::Vec2 middle(const page_18* p) const {
    return {p->visibleSize.width / 2.f, p->visibleSize.height / 2.f};
  }
  engine::Vec2 handleAt(const page_18* p) const { return p->handle->getPosition(); }
  // A point on the page away from the coin, the handle, the buttons and where toys come to rest.
  engine::Vec2 elsewhere(const page_18* p) const {
    // On a page of 1024 by 768 this gives (262, 728), near the top and left of the middle. A
    // waiting capsule opens on a touch anywhere, so a tap here opens it without also hitting the
    // coin or the handle.
    return {p->visibleSize.width / 2.f - 250.f, p->visibleSize.height - 40.f};
  }
  // Only full opacity counts as lit. The handle answers while the knob is lit, so this is the
  // state to wait for before tapping it.
  bool knobLit(const page_18* p) const { return p->handle->handleKnob->getOpacity() == 255; }
  // Searches the scene afresh on each call, so toys that have been removed drop out of the result.
  // Compare sizes or contents before and after an action to find what it added.
  std::vector<page_18_toy*> toys() { return h().findAll<page_18_toy>(); }
  // Drops the coin once it is idle, and waits for the knob.
  void dropCoin(page_18* page) {
    // A coin that is waiting, popping or dropping has running actions and ignores touches, so a
    // tap made too early would be lost. Five seconds cover both the first appearance, after 1.5 s,
    // and the return to the corner, 3.5 s after an opening.
    ASSERT_TRUE(stepUntil([&] { return page->coinSprite->getNumberOfRunningActions() == 0; }, 5.0));
    // Reads the coin's position at the time of the tap, since the first coin lies in the middle
    // and later ones in the corner.
    tapAt(page->coinSprite->getPosition());
    ASSERT_TRUE(stepUntil([&] { return knobLit(page); }, 1.0));
  }
  // Drops the coin, turns the handle and opens the capsule once it has popped out.
  page_18_toy* turnOnce(page_18* page) {
    // This helper returns a value, and fatal assertions work only in functions returning void. It
    // therefore uses EXPECT and hands back null when there is no toy, which callers check before
    // going on.
    const size_t before = toys().size();
    dropCoin(page);
    tapAt(handleAt(page));
    // The turn takes 2.5 s and the pop another 0.4 s, so the capsule is ready after about 2.9 s
    // and the limit of 3.5 s leaves a margin. The capsule must be idle because a touch during its
    // pop is ignored.
    EXPECT_TRUE(stepUntil(
        [&] { return page->shownCapsule && page->shownCapsule->getNumberOfRunningActions() == 0; },
        3.5));
    tapAt(elsewhere(page));
    auto all = toys();
    EXPECT_EQ(all.size(), before + 1);
    return all.empty() ? nullptr : all.back();
  }
  // The node must have a physics body, as the result is used unchecked.
  static engine::Vec2 speedOf(const engine::Node* node) {
    return engine::getPhysicsBody(node)->getVelocity();
  }
  // Waits until the toy has popped and lies still.
  void settle(page_18_toy* toy) {
    // All three conditions are needed for rest: the toy's pop and growth run as actions apart from
    // the physics, and a toy that has stopped travelling may still be spinning.
    engine::PhysicsBody* body = engine::getPhysicsBody(toy);
    ASSERT_TRUE(stepUntil(
        [&] {
          return toy->getNumberOfRunningActions() == 0 && body->getVelocity().length() < 1.f &&
                 std::abs(body->getAngularVelocity()) < 0.01f;
        },
        10.0));
  }
};

TEST_F(Page18Test, OneTurnFromTheCoinToTheToy) {
  page_18* page = openPage18();
  const float W = page->visibleSize.width;
  // Each row holds a time in seconds, what is expected, an optional action and a check. The times
  // build on the touches: the coin tapped at 2.2 is in at 2.55, the handle tapped at 2.7 has
  // turned by 5.2, the capsule is ready at 5.6, and opening it at 5.8 brings the coin back from
  // 9.3. Moving one touch means moving every row that depends on it.
  runTimeline({
      {0.0, "the coin waits unseen in the middle; the knob is dark", nullptr,
       [&] {
         EXPECT_FLOAT_EQ(page->coinSprite->getScale(), 0.f);
         EXPECT_EQ(page->coinSprite->getPosition(), middle(page));
         EXPECT_EQ(page->coinSprite->getLocalZOrder(), 50);
         EXPECT_EQ(page->handle->handleKnob->getOpacity(), 0);
         EXPECT_EQ(page->shownCapsule, nullptr);
       }},
      {1.0, "a touch on the coin before it has popped up does nothing",
       [&] { tapAt(middle(page)); }, [&] { EXPECT_EQ(playedLike("playEffect(snd/voice/"), 0u); }},
      {1.55, "it pops up after 1.5 s, first squashed wide", nullptr,
       [&] {
         EXPECT_GT(page->coinSprite->getScaleX(), 0.3f);
         // The coin grows from zero on both axes towards the first corner of the pop, 1.2 by 0.5.
         // Both scales rise in proportion, so their ratio stays at 0.5 / 1.2, about 0.417,
         // throughout that stretch, and the check does not depend on the exact frame.
         EXPECT_NEAR(page->coinSprite->getScaleY() / page->coinSprite->getScaleX(), 0.5f / 1.2f,
                     0.01f);
       }},
      {1.8, "nor while it pops", [&] { tapAt(middle(page)); },
       [&] { EXPECT_EQ(playedLike("playEffect(snd/voice/"), 0u); }},
      {1.95, "the coin has popped up to its size", nullptr,
       [&] {
         EXPECT_FLOAT_EQ(page->coinSprite->getScale(), 1.f);
         EXPECT_EQ(page->coinSprite->getNumberOfRunningActions(), 0u);
       }},
      {2.0, "a touch on the dark handle does nothing", [&] { tapAt(handleAt(page)); },
       [&] { EXPECT_EQ(playedLike("playEffect(snd/page_18/gatcha.mp3"), 0u); }},
      {2.1, "a touch beside the coin does nothing",
       [&] { tapAt(middle(page) + engine::Vec2(61.f, 0.f)); },
       [&] { EXPECT_EQ(page->coinSprite->getNumberOfRunningActions(), 0u); }},
      {2.2, "a touch on the coin drops it into the slot", [&] { tapAt(middle(page)); },
       [&] {
         EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 1u);
         EXPECT_GT(page->coinSprite->getNumberOfRunningActions(), 0u);
         EXPECT_EQ(page->handle->handleKnob->getOpacity(), 0);
       }},
      {2.5, "the coin is still on its way and the knob still dark", nullptr,
       [&] {
         EXPECT_GT(page->coinSprite->getNumberOfRunningActions(), 0u);
         EXPECT_GT(page->coinSprite->getScale(), 0.f);
         EXPECT_EQ(page->handle->handleKnob->getOpacity(), 0);
       }},
      {2.6, "0.35 s later the coin is in and the knob is lit", nullptr,
       [&] {
         // The drop ends at the slot with scale 0. The coin is hidden by its scale and not
         // removed, so the same sprite can later be moved to the corner and shown again.
         EXPECT_EQ(page->coinSprite->getPosition(), engine::Vec2(W / 2.f, 150.f));
         EXPECT_FLOAT_EQ(page->coinSprite->getScale(), 0.f);
         EXPECT_TRUE(knobLit(page));
       }},
      {2.7, "a touch on the lit handle turns it", [&] { tapAt(handleAt(page)); },
       [&] {
         EXPECT_EQ(playedLike("playEffect(snd/page_18/gatcha.mp3"), 1u);
         EXPECT_TRUE(h().logContains("page_18_handle::onTouchBegan"));
         EXPECT_EQ(page->handle->getNumberOfRunningActions(), 1u);
       }},
      {2.9, "a second touch on the turning handle starts no second turn",
       [&] { tapAt(handleAt(page)); },
       [&] {
         // The knob stays lit for the first 0.55 s of the turn, so a lit knob alone does not mean
         // that the handle is free. The single sound and single action show that the second touch,
         // 0.2 s in, was refused.
         EXPECT_TRUE(knobLit(page));
         EXPECT_EQ(playedLike("playEffect(snd/page_18/gatcha.mp3"), 1u);
         EXPECT_EQ(page->handle->getNumberOfRunningActions(), 1u);
       }},
      {3.2, "the knob is still lit just before 0.55 s", nullptr,
       [&] { EXPECT_TRUE(knobLit(page)); }},
      {3.35, "the knob went dark 0.55 s into the turn", nullptr,
       [&] { EXPECT_EQ(page->handle->handleKnob->getOpacity(), 0); }},
      {3.97, "halfway through its 2.5 s the handle has turned half round", nullptr,
       [&] { EXPECT_NEAR(page->handle->getRotation(), 180.f, 3.f); }},
      {5.15, "no capsule yet just before 2.5 s", nullptr,
       [&] {
         EXPECT_EQ(page->shownCapsule, nullptr);
         EXPECT_EQ(playedLike("playEffect(snd/page_18/vim.mp3"), 0u);
       }},
      {5.25, "the handle has turned once round", nullptr,
       [&] {
         EXPECT_EQ(page->handle->getNumberOfRunningActions(), 0u);
         // The remainder makes a final rotation of 360 count the same as 0, so the check holds
         // whether or not the angle is set back after the turn.
         EXPECT_NEAR(std::fmod(page->handle->getRotation(), 360.f), 0.f, 0.01f);
         EXPECT_EQ(playedLike("playEffect(snd/page_18/vim.mp3"), 1u);
         ASSERT_NE(page->shownCapsule, nullptr);
         EXPECT_EQ(page->shownCapsule->getPosition(), middle(page));
         EXPECT_EQ(page->shownCapsule->getLocalZOrder(), 30);
       }},
      {5.3, "a touch while the capsule pops out does nothing", [&] { tapAt(elsewhere(page)); },
       [&] {
         EXPECT_TRUE(toys().empty());
         // Its pop starts from its own size: squashed to 1.2 by 0.5 after 0.1 s.
         EXPECT_NEAR(page->shownCapsule->getScaleX(), 1.2f, 0.02f);
         EXPECT_LT(page->shownCapsule->getScaleY(), 0.8f);
       }},
      {5.7, "it ends its pop at scale 1.5", nullptr,
       [&] {
         EXPECT_EQ(page->shownCapsule->getNumberOfRunningActions(), 0u);
         EXPECT_FLOAT_EQ(page->shownCapsule->getScaleX(), 1.5f);
         EXPECT_FLOAT_EQ(page->shownCapsule->getScaleY(), 1.5f);
       }},
      {5.8, "a touch anywhere opens it", [&] { tapAt(elsewhere(page)); },
       [&] {
         EXPECT_EQ(playedLike("playEffect(snd/page_7/page7_boom2.mp3"), 1u);
         EXPECT_EQ(playedLike("playEffect(snd/page_18/obj_"), 1u);
         // The opened capsule is hidden but remains reachable through shownCapsule, so later code
         // must look at its visibility and not only at the pointer.
         EXPECT_FALSE(page->shownCapsule->isVisible());
         EXPECT_EQ(h().findAll<engine::ParticleSystem>().size(), 1u);
         // Stops this check before the first element is taken from a list that might be empty.
         ASSERT_EQ(h().findAll<engine::ParticleSystem>().size(), 1u);
         engine::Node* burst = h().findAll<engine::ParticleSystem>()[0];
         EXPECT_EQ(burst->getPosition(), middle(page));
         EXPECT_EQ(burst->getLocalZOrder(), 15);
         engine::Node* right = h().findByPicture("img/page/page_18/page18_got1_2.png");
         engine::Node* left = h().findByPicture("img/page/page_18/page18_got1_3.png");
         ASSERT_NE(right, nullptr);
         ASSERT_NE(left, nullptr);
         EXPECT_EQ(right->getPosition(), middle(page) + engine::Vec2(100.f, 0.f));
         EXPECT_EQ(left->getPosition(), middle(page) - engine::Vec2(100.f, 0.f));
         EXPECT_EQ(right->getLocalZOrder(), 30);
         EXPECT_EQ(left->getLocalZOrder(), 30);
         ASSERT_EQ(toys().size(), 1u);
         EXPECT_EQ(toys()[0]->getLocalZOrder(), 40);
         // The toy starts in the middle but is launched as it is made, so it may already have
         // moved a little by the time of the check.
         EXPECT_LT(toys()[0]->getPosition().distance(middle(page)), 20.f);
         // The coin is moved to the corner at once, still at scale 0, and only appears 3.5 s
         // later.
         EXPECT_EQ(page->coinSprite->getPosition(), engine::Vec2(W - 80.f, 210.f));
         EXPECT_FLOAT_EQ(page->coinSprite->getScale(), 0.f);
       }},
      {6.75, "the halves stay just before 1 s", nullptr,
       [&] {
         EXPECT_NE(h().findByPicture("img/page/page_18/page18_got1_2.png"), nullptr);
         EXPECT_NE(h().findByPicture("img/page/page_18/page18_got1_3.png"), nullptr);
       }},
      {6.9, "the halves have gone after 1 s", nullptr,
       [&] {
         EXPECT_EQ(h().findByPicture("img/page/page_18/page18_got1_2.png"), nullptr);
         EXPECT_EQ(h().findByPicture("img/page/page_18/page18_got1_3.png"), nullptr);
       }},
      {7.0, "the opened capsule no longer takes touches: the corner coin is still hidden",
       [&] { tapAt(elsewhere(page)); }, [&] { EXPECT_EQ(toys().size(), 1u); }},
      {9.25, "the coin waits unseen in the corner until 3.5 s after the opening", nullptr,
       [&] { EXPECT_FLOAT_EQ(page->coinSprite->getScale(), 0.f); }},
      {9.41, "then it pops in, wide first", nullptr,
       [&] {
         EXPECT_NEAR(page->coinSprite->getScaleX(), 0.7f, 0.06f);
         EXPECT_NEAR(page->coinSprite->getScaleY(), 0.5f, 0.06f);
       }},
      {9.7, "3.5 s after the opening the coin pops back in the corner, smaller", nullptr,
       [&] {
         EXPECT_EQ(page->coinSprite->getNumberOfRunningActions(), 0u);
         EXPECT_FLOAT_EQ(page->coinSprite->getScaleX(), 0.4f);
         EXPECT_FLOAT_EQ(page->coinSprite->getScaleY(), 0.4f);
       }},
      {9.8, "and the next turn starts with it",
       [&] {
         // A toy resting in the corner would take the touch first.
         for (page_18_toy* toy : toys()) toy->removeFromParent();
         tapAt({W - 80.f, 210.f});
       },
       [&] { EXPECT_EQ(playedLike("playEffect(snd/voice/vumbo_"), 2u); }},
  });
}

TEST_F(Page18Test, TheCapsulePopsOutWithTheMachinesSquashAndStretch) {
  page_18* page = openPage18();
  // Called directly, without coin or handle, so that frame 0 of the pop is exactly this call and
  // the corners can be checked by frame number.
  page->shoGatcha();
  engine::Sprite* capsule = page->shownCapsule;
  ASSERT_NE(capsule, nullptr);
  // The pop's corners: (1.2, 0.5) at 0.1 s, (1.2, 1.2) at 0.2 s, (0.9, 1.2) at 0.25 s,
  // (0.9, 0.9) at 0.3 s, (1.0, 0.9) at 0.35 s and, for the capsule, (1.5, 1.5) at 0.4 s.
  struct Corner {
    // Frames since the pop began, at 60 a second: 0.1 s is frame 6 and 0.25 s is frame 15. The
    // frames must rise from row to row, as the loop steps by the difference.
    int frame;
    float x, y;
  };
  const Corner corners[] = {{6, 1.2f, 0.5f},  {12, 1.2f, 1.2f}, {15, 0.9f, 1.2f},
                            {18, 0.9f, 0.9f}, {21, 1.f, 0.9f},  {24, 1.5f, 1.5f}};
  int frame = 0;
  for (const Corner& corner : corners) {
    SCOPED_TRACE(corner.frame);
    h().step(corner.frame - frame);
    frame = corner.frame;
    EXPECT_NEAR(capsule->getScaleX(), corner.x, 0.02f);
    EXPECT_NEAR(capsule->getScaleY(), corner.y, 0.02f);
  }
  h().step();
  EXPECT_EQ(capsule->getNumberOfRunningActions(), 0u);
}

TEST_F(Page18Test, TheCapsulesAreJoltedThreeTimesExceptTheSixth) {
  page_18* page = openPage18();
  // Float the capsules free of gravity and of each other, so that only the pushes move them.
  for (engine::Sprite* capsule : page->capsuleSlots) {
    // The zero collision mask keeps the capsules from pushing one another or the walls, and
    // clearing the velocity removes what they gained in falling since the page opened.
    engine::PhysicsBody* body = engine::getPhysicsBody(capsule);
    body->setGravityEnable(false);
    body->setCollisionBitmask(0);
    body->setVelocity(engine::Vec2::ZERO);
  }
  dropCoin(page);
  h().touchBegin(0, handleAt(page));
  // This frame is not counted below, so a jolt due n frames into the turn shows up as frame n - 1.
  h().step();  // the turn starts in this frame
  std::array<std::vector<int>, page_18::kCapsuleCount> jolts;
  std::array<engine::Vec2, page_18::kCapsuleCount> last{};
  for (int i = 0; i < page_18::kCapsuleCount; ++i) last[i] = speedOf(page->capsuleSlots[i]);
  // 130 frames are about 2.2 s, past the last jolt at 1.9 s but short of the 2.5 s at which the
  // capsule pops out.
  for (int frame = 1; frame <= 130; ++frame) {
    h().step();
    for (int i = 0; i < page_18::kCapsuleCount; ++i) {
      const engine::Vec2 v = speedOf(page->capsuleSlots[i]);
      const engine::Vec2 dv = v - last[i];
      // With gravity and collisions off, the speed changes only through a push. Even the smallest
      // one adds 100 upwards, so the threshold of 1 only screens out numerical noise.
      if (dv.length() > 1.f) {
        jolts[i].push_back(frame);
        // Two pushes of (10x, 10y), y from 10 to 20, on a capsule of mass 2.
        EXPECT_GE(dv.y, 100.f - 0.5f) << "slot " << i + 1;
        EXPECT_LE(dv.y, 200.f + 0.5f) << "slot " << i + 1;
        EXPECT_LE(std::abs(dv.x), 200.f + 0.5f) << "slot " << i + 1;
      }
      last[i] = v;
    }
  }
  // 0.1 s, 1.0 s and 1.9 s into the turn, counted from the frame of the touch.
  const std::vector<int> due = {5, 59, 113};
  for (int i = 0; i < page_18::kJoltedCapsules; ++i) EXPECT_EQ(jolts[i], due) << "slot " << i + 1;
  EXPECT_TRUE(jolts[5].empty()) << "slot 6";
  h().touchEnd(0, handleAt(page));
  h().step();

  // A long run of jolts: each push is (10x, 10y) twice, x from -20 to 20 and y from 10 to 20,
  // whole numbers, reaching both ends of each range.
  pagetest::WholeRange x, y;
  for (int run = 0; run < 200; ++run) {
    for (engine::Sprite* capsule : page->capsuleSlots) {
      // Starting each run from rest makes the velocity after the jolt equal to that jolt's own
      // effect. No frame is stepped in between, so nothing else can alter it.
      engine::getPhysicsBody(capsule)->setVelocity(engine::Vec2::ZERO);
    }
    page->shakeBall();
    for (int i = 0; i < page_18::kJoltedCapsules; ++i) {
      engine::PhysicsBody* body = engine::getPhysicsBody(page->capsuleSlots[i]);
      // Turns the speed back into the number drawn: velocity times mass is the whole impulse, and
      // two pushes of 10 make the divisor 20. A velocity of 100 on mass 2 gives 100 * 2 / 20 = 10.
      const engine::Vec2 push = body->getVelocity() * body->getMass() / 20.f;
      ASSERT_TRUE(x.add(push.x)) << "slot " << i + 1;
      ASSERT_TRUE(y.add(push.y)) << "slot " << i + 1;
    }
    EXPECT_EQ(speedOf(page->capsuleSlots[5]), engine::Vec2::ZERO);
  }
  EXPECT_TRUE(x.spans(-20, 20));
  EXPECT_TRUE(y.spans(10, 20));
}

TEST_F(Page18Test, TheHandleAnswersWithinTwiceItsSize) {
  page_18* page = openPage18();
  // Measured before any turn, since the bounding box of a rotated node has a different size.
  const engine::Size box = page->handle->getBoundingBox().size;
  struct Row {
    engine::Vec2 offset;
    bool turns;
  };
  // Offsets are from the handle's position. The touch area reaches a full width and a full height
  // from there, which makes it twice the handle's size: with a box 100 wide, an offset of 99 turns
  // the handle and one of 102 does not.
  const Row rows[] = {
      {{0.f, 0.f}, true},
      {{box.width - 1.f, 0.f}, true},
      {{-(box.width - 1.f), box.height - 1.f}, true},
      {{box.width + 2.f, 0.f}, false},
      {{0.f, box.height + 2.f}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset.x);
    SCOPED_TRACE(row.offset.y);
    // Undoes the effects of a hit so that the rows are independent. The knob is lit by hand in
    // place of a coin, and the page's own actions are stopped so that nothing from the previous
    // turn carries over into this row.
    page->handle->stopAllActions();
    page->handle->setRotation(0.f);
    page->handle->handleKnob->stopAllActions();
    page->handle->handleKnob->setOpacity(255);
    page->stopAllActions();
    const engine::Vec2 at = handleAt(page) + row.offset;
    if (at.y < 0.f) continue;
    h().clearAudio();
    tapAt(at);
    EXPECT_EQ(playedLike("playEffect(snd/page_18/gatcha.mp3"), row.turns ? 1u : 0u);
  }
}

TEST_F(Page18Test, TheMachineItsWallsItsCapsulesAndItsHandleStandInPlace) {
  page_18* page = openPage18();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  struct Row {
    std::string what;
    engine::Node* node;
    engine::Vec2 at;
    int z;
  };
  std::vector<Row> rows = {
      {"machine", page->background, {W / 2.f, H / 2.f}, 10},
      {"handle", page->handle, {W / 2.f + 20.f, 80.f}, 11},
      {"Layer 17", h().findByPicture("img/page/page_18/Layer 17.png"), {W / 2.f + 30.f, 85.f}, 10},
      {"Layer 16",
       h().findByPicture("img/page/page_18/Layer 16.png"),
       {W / 2.f - 415.f, H / 2.f + 75.f},
       10},
      {"Layer 15",
       h().findByPicture("img/page/page_18/Layer 15.png"),
       {W / 2.f + 445.f, H / 2.f + 75.f},
       10},
  };
  const engine::Vec2 capsules[page_18::kCapsuleCount] = {
      {W / 2.f, H / 2.f - 100.f},        {W / 2.f - 100.f, H / 2.f + 190.f},
      {W / 2.f + 180.f, H / 2.f - 90.f}, {W / 2.f - 50.f, H / 2.f + 100.f},
      {W / 2.f + 40.f, H / 2.f + 350.f}, {W / 2.f + 150.f, H / 2.f + 250.f},
  };
  // The expected places are listed in slot order, so index i must mean the same capsule in both
  // arrays.
  for (int i = 0; i < page_18::kCapsuleCount; ++i) {
    rows.push_back({"capsule " + std::to_string(i + 1), page->capsuleSlots[i], capsules[i], 10});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A picture that is not found gives null, which has to be caught before the position is read.
    ASSERT_NE(row.node, nullptr);
    // The capsules have only just begun to fall.
    EXPECT_LT(row.node->getPosition().distance(row.at), 3.f)
        << row.node->getPositionX() << ", " << row.node->getPositionY();
    EXPECT_EQ(row.node->getLocalZOrder(), row.z);
  }
}

TEST_F(Page18Test, BodiesHaveTheirMaterialsAndMasks) {
  page_18* page = openPage18();
  struct Row {
    std::string what;
    engine::Node* node;
    bool dynamic;
    float restitution, friction;
    // Two bodies collide only if each one's category is in the other's collision mask. Capsules
    // (category 4, mask 6) meet the walls and one another, as 4 & 6 is 4, but not the floor, as 1
    // & 6 is 0. Toys (category 1, mask 3) meet the floor but not walls or capsules, as 4 & 3 is 0,
    // even though the walls' own mask admits everything.
    uint32_t category, contact, collision;
  };
  std::vector<Row> rows;
  for (const char* wall : {"Layer 17", "Layer 16", "Layer 15"}) {
    engine::Node* piece = h().findByPicture(std::string("img/page/page_18/") + wall + ".png");
    ASSERT_NE(piece, nullptr) << wall;
    // The wall pieces are fully transparent: they are there for their shapes, while the machine's
    // picture is a separate node.
    EXPECT_EQ(piece->getOpacity(), 0) << wall;
    rows.push_back({wall, piece, false, 0.f, 0.8f, 4u, 4u, 0xFFFFFFFFu});
  }
  rows.push_back({"floor", page->floor, false, 0.5f, 0.5f, 1u, 4u, 3u});
  for (int i = 0; i < page_18::kCapsuleCount; ++i) {
    rows.push_back(
        {"capsule " + std::to_string(i + 1), page->capsuleSlots[i], true, 0.2f, 0.6f, 4u, 1u, 6u});
  }
  // A toy exists only after a capsule has been opened, so its row is added after a whole turn.
  page_18_toy* toy = turnOnce(page);
  ASSERT_NE(toy, nullptr);
  rows.push_back({"toy", toy, true, 0.2f, 0.6f, 1u, 4u, 3u});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(row.node, nullptr);
    engine::PhysicsBody* body = engine::getPhysicsBody(row.node);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->isDynamic(), row.dynamic);
    EXPECT_EQ(body->getCategoryBitmask(), row.category);
    EXPECT_EQ(body->getContactTestBitmask(), row.contact);
    EXPECT_EQ(body->getCollisionBitmask(), row.collision);
    for (engine::PhysicsShape* shape : body->getShapes()) {
      EXPECT_FLOAT_EQ(shape->getRestitution(), row.restitution);
      EXPECT_FLOAT_EQ(shape->getFriction(), row.friction);
    }
  }
  EXPECT_EQ(page->floor->getPosition(), engine::Vec2(page->visibleSize.width / 2.f, 0.f));
}

TEST_F(Page18Test, CapsulesStayInTheGlobeAndAToyLandsOnTheFloor) {
  page_18* page = openPage18();
  const float W = page->visibleSize.width;
  h().stepSeconds(3.0);
  // Used before and after the turn, so it also shows that neither the jolts nor the falling toy
  // drives a capsule out. The 50 taken off at each side keeps a capsule's centre clear of the
  // edge: above 165, for instance, where the globe's floor ends at 115.
  auto inGlobe = [&](int i) {
    const engine::Vec2 c = page->capsuleSlots[i]->getPosition();
    // On the globe's floor (its top at y 115) or on each other, between its walls.
    EXPECT_GT(c.y, 115.f + 50.f) << i;
    EXPECT_GT(c.x, W / 2.f - 385.f + 50.f) << i;
    EXPECT_LT(c.x, W / 2.f + 415.f - 50.f) << i;
  };
  for (int i = 0; i < page_18::kCapsuleCount; ++i) inGlobe(i);
  // The toy falls through the globe's floor and the capsules onto the page's floor.
  page_18_toy* toy = turnOnce(page);
  ASSERT_NE(toy, nullptr);
  ASSERT_TRUE(stepUntil(
      [&] { return toy->getNumberOfRunningActions() == 0 && speedOf(toy).length() < 1.f; }, 8.0));
  const engine::Rect box = toy->getBoundingBox();
  EXPECT_GT(box.getMinY(), -10.f);
  EXPECT_LT(box.getMinY(), 10.f);
  EXPECT_LT(box.getMinY(), 115.f);
  for (int i = 0; i < page_18::kCapsuleCount; ++i) inGlobe(i);
}

TEST_F(Page18Test, DraggingAndFlingingAToy) {
  page_18* page = openPage18();
  page_18_toy* toy = turnOnce(page);
  ASSERT_NE(toy, nullptr);
  settle(toy);
  engine::PhysicsBody* body = engine::getPhysicsBody(toy);
  const float mass = body->getMass();
  struct Row {
    const char* what;
    bool cancel;  // the touch is cancelled instead of lifted
    engine::Vec2 lastStep;
  };
  // A cancelled touch has to release the toy just as a lifted one does, or the toy would stay in
  // the air with its body switched off. The two steps point in different directions so that the
  // second fling cannot pass on values left by the first.
  for (const Row& row :
       {Row{"lifted", false, {12.f, 9.f}}, Row{"cancelled", true, {-10.f, 14.f}}}) {
    SCOPED_TRACE(row.what);
    const engine::Vec2 start = toy->getPosition();
    h().clearAudio();
    h().touchBegin(0, start);
    h().step();
    // While held, the toy follows the touch alone. With its body switched off, neither gravity nor
    // collisions act on it.
    EXPECT_FALSE(body->isEnabled());
    EXPECT_EQ(playedLike("playEffect(" + std::string(page_18_toy::kindSound(toy->toyKind))), 1u);
    // First lifts the toy well clear of the floor, then makes one short move of known length. Only
    // that last step should count in the fling, not the 150 before it.
    engine::Vec2 at = start + engine::Vec2(0.f, 150.f);
    h().touchMove(0, at);
    h().step();
    at = at + row.lastStep;
    h().touchMove(0, at);
    h().step();
    EXPECT_EQ(toy->getPosition(), at);
    EXPECT_EQ(toy->dragLocation, at);
    EXPECT_EQ(toy->dragPreviousLocation, at - row.lastStep);
    // Holding still sends no new move, so the last step stays stored and the toy is still flung
    // with it after half a second.
    h().stepSeconds(0.5);
    EXPECT_EQ(toy->getPosition(), at) << "a held toy does not fall";
    if (row.cancel) {
      h().touchCancel(0, at);
    } else {
      h().touchEnd(0, at);
    }
    h().step();
    EXPECT_TRUE(body->isEnabled());
    const engine::Vec2 v = body->getVelocity();
    // The impulse is 20 times the last step, so a step of 12 gives a sideways speed of 240 / mass.
    // Only x is compared because gravity has already acted on y in the frame after the release.
    EXPECT_NEAR(v.x, 20.f * row.lastStep.x / mass, 15.f);
    h().stepSeconds(0.5);
    EXPECT_LT(toy->getPositionY(), at.y) << "released, it falls again";
    settle(toy);
  }
}

TEST_F(Page18Test, ATouchOnAToyIsTheToysAlone) {
  page_18* page = openPage18();
  page_18_toy* toy = turnOnce(page);
  ASSERT_NE(toy, nullptr);
  settle(toy);
  // The next capsule pops out and waits to be opened; a touch on the resting toy is the toy's.
  dropCoin(page);
  tapAt(handleAt(page));
  ASSERT_TRUE(stepUntil(
      [&] {
        // After the first turn shownCapsule still points to the opened capsule, which is hidden.
        // Without the visibility test the wait could end on that one before the new capsule has
        // popped out.
        return page->shownCapsule && page->shownCapsule->isVisible() &&
               page->shownCapsule->getNumberOfRunningActions() == 0;
      },
      3.5));
  h().clearAudio();
  tapAt(toy->getPosition());
  EXPECT_EQ(playedLike("playEffect(" + std::string(page_18_toy::kindSound(toy->toyKind))), 1u);
  // No opening sound, a visible capsule and an unchanged number of toys together show that the toy
  // kept the touch from reaching the page.
  EXPECT_EQ(playedLike("playEffect(snd/page_7/page7_boom2.mp3"), 0u);
  EXPECT_TRUE(page->shownCapsule->isVisible());
  EXPECT_EQ(toys().size(), 1u);
}

TEST_F(Page18Test, ATapWithoutAMoveFlingsWithTheLastDragStep) {
  page_18* page = openPage18();
  page_18_toy* toy = turnOnce(page);
  ASSERT_NE(toy, nullptr);
  engine::PhysicsBody* body = engine::getPhysicsBody(toy);
  settle(toy);
  // Never dragged: no impulse.
  tapAt(toy->getPosition());
  EXPECT_NEAR(body->getVelocity().length(), 0.f, 20.f);
  // Sets the stored drag by hand, as if an earlier drag had ended with a step of 10 to the right.
  // A tap does not reset it, so the release gives an impulse of 20 * 10 = 200 and a speed of 200 /
  // mass.
  toy->dragLocation = engine::Vec2(400.f, 300.f);
  toy->dragPreviousLocation = engine::Vec2(390.f, 300.f);
  tapAt(toy->getPosition());
  EXPECT_NEAR(body->getVelocity().x, 200.f / body->getMass(), 15.f);
}

TEST_F(Page18Test, AToyThrownOffTheFloorsEndIsRemoved) {
  page_18* page = openPage18();
  page_18_toy* toy = turnOnce(page);
  ASSERT_NE(toy, nullptr);
  ASSERT_TRUE(stepUntil([&] { return toy->getNumberOfRunningActions() == 0; }, 2.0));
  const float W = page->visibleSize.width;
  // Carry it beyond the floor's right end and let go.
  h().touchBegin(0, toy->getPosition());
  h().step();
  // Beyond the floor's end nothing holds the toy up, so it falls past the limit once it is let go.
  h().touchMove(0, {W + 150.f, 300.f});
  h().step();
  h().touchEnd(0, {W + 150.f, 300.f});
  h().step();
  // Cleared after the release, so the destructor's entry found below must come from the fall.
  h().clearLog();
  EXPECT_TRUE(stepUntil([&] { return toys().empty(); }, 3.0));
  EXPECT_TRUE(h().logContains("page_18_toy::~page_18_toy(void)"));
  // It goes once it is below y = -50, not before.
  EXPECT_FALSE(leavesFrom(page, page_18_toy::gameWithName("", 1, page->drawingPath), -45.f));
  EXPECT_TRUE(leavesFrom(page, page_18_toy::gameWithName("", 1, page->drawingPath), -55.f));
}

TEST_F(Page18Test, ToyKindsCarryTheirCopiesAndGrowToTheirSize) {
  page_18* page = openPage18();
  struct Row {
    int kind;
    std::vector<engine::Vec2> copies;
    float scale;
    int z;
    // Bounds of the final scale in tenths, both included: 3 and 5 mean that kind 1 ends at 0.3,
    // 0.4 or 0.5.
    int smallest, largest;
    const char* sound;
  };
  const Row rows[] = {
      {1, {{260.f, 220.f}}, 0.9f, 1, 3, 5, "snd/page_18/obj_1.mp3"},
      {2, {{100.f, 600.f}, {250.f, 660.f}}, 0.3f, 1, 3, 6, "snd/page_18/obj_2.mp3"},
      {3, {{220.f, 240.f}}, 0.8f, -1, 3, 6, "snd/page_18/obj_3.wav"},
      {4, {{160.f, 240.f}}, 1.1f, 1, 8, 11, "snd/page_18/obj_4.mp3"},
      {5, {{160.f, 280.f}}, 0.6f, 1, 6, 10, "snd/page_18/obj_5.mp3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    page_18_toy* toy = page_18_toy::gameWithName("", row.kind, page->drawingPath);
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->toyKind, row.kind);
    EXPECT_EQ(toy->getResourceName(),
              "img/page/page_18/page18_obj" + std::to_string(row.kind) + ".png");
    EXPECT_STREQ(page_18_toy::kindSound(row.kind), row.sound);
    std::vector<engine::Sprite*> copies;
    for (engine::Node* child : toy->getChildren()) {
      // A toy's children include its physics body, so the cast picks out the sprites and the
      // picture's name then tells copies of the drawing from other sprites.
      auto* s = dynamic_cast<engine::Sprite*>(child);
      if (s && s->getResourceName() == drawingFile_) copies.push_back(s);
    }
    ASSERT_EQ(copies.size(), row.copies.size());
    for (size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(copies[i]->getPosition(), row.copies[i]);
      EXPECT_FLOAT_EQ(copies[i]->getScale(), row.scale);
      EXPECT_EQ(copies[i]->getLocalZOrder(), row.z);
    }
    toy->setPosition(middle(page));
    page->addChild(toy, 40);
    h().stepSeconds(1.0);  // the pop and the growth
    const float scale = toy->getScale();
    EXPECT_FLOAT_EQ(toy->getScaleX(), toy->getScaleY());
    // Shows that the scale is a whole number of tenths: 0.4 gives 4 and passes, while 0.42 gives
    // 4.2, which is 0.2 away from the nearest whole number.
    const float tenths = std::round(scale * 10.f);
    EXPECT_NEAR(scale * 10.f, tenths, 0.001f);
    EXPECT_GE(tenths, row.smallest);
    EXPECT_LE(tenths, row.largest);
    toy->removeFromParent();
  }
  // Kinds run from 1 to 5. Just outside that range on either side no toy is made and null comes
  // back, so a caller with a computed kind has to check the result.
  EXPECT_EQ(page_18_toy::gameWithName("", 6, page->drawingPath), nullptr);
  EXPECT_EQ(page_18_toy::gameWithName("", 0, page->drawingPath), nullptr);
}

TEST_F(Page18Test, LongRunsCoverEveryColourKindSizeAndLaunch) {
  page_18* page = nullptr;
  // The globe's capsules draw their colours from 1 to 4, page after page.
  std::set<std::string> globe;
  // Five pages with six capsules each give 30 draws, enough to expect all four colours.
  for (int open = 0; open < 5; ++open) {
    // Each page leaves before the next is built, as the shape file goes with the page.
    if (page) leaveScene();
    page = openPage18();
    for (engine::Sprite* capsule : page->capsuleSlots) globe.insert(capsule->getResourceName());
  }
  const std::set<std::string> colours = {
      "img/page/page_18/page18_got1_1.png", "img/page/page_18/page18_got2_1.png",
      "img/page/page_18/page18_got3_1.png", "img/page/page_18/page18_got4_1.png"};
  EXPECT_EQ(globe, colours);
  // So does the capsule that pops out.
  std::set<std::string> shown;
  for (int i = 0; i < 30; ++i) {
    page->shoGatcha();
    shown.insert(page->shownCapsule->getResourceName());
  }
  EXPECT_EQ(shown, colours);
  // Each opening draws a kind from 1 to 5 and plays that kind's sound.
  std::set<int> kinds;
  for (int i = 0; i < 40; ++i) {
    h().clearAudio();
    const std::vector<page_18_toy*> before = toys();
    page->openGatcha();
    page_18_toy* toy = nullptr;
    // Finds the new toy by comparing with the list taken before the opening, which does not depend
    // on the order in which the search returns them.
    for (page_18_toy* t : toys()) {
      if (std::find(before.begin(), before.end(), t) == before.end()) toy = t;
    }
    ASSERT_NE(toy, nullptr);
    kinds.insert(toy->toyKind);
    EXPECT_EQ(playedLike("playEffect(" + std::string(page_18_toy::kindSound(toy->toyKind))), 1u);
    toy->removeFromParent();
  }
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5}));
  // Each kind grows to d tenths of its size, d over the kind's whole range.
  struct Range {
    int kind, smallest, largest;
  };
  for (const Range& range :
       {Range{1, 3, 5}, Range{2, 3, 6}, Range{3, 3, 6}, Range{4, 8, 11}, Range{5, 6, 10}}) {
    SCOPED_TRACE(range.kind);
    std::vector<page_18_toy*> grown;
    for (int i = 0; i < 40; ++i) {
      page_18_toy* toy = page_18_toy::gameWithName("", range.kind, page->drawingPath);
      ASSERT_NE(toy, nullptr);
      // Forty toys are placed on the same spot. With their bodies off they neither push each other
      // apart nor fall, and one wait serves them all.
      engine::getPhysicsBody(toy)->setEnabled(false);
      toy->setPosition(middle(page));
      page->addChild(toy, 40);
      grown.push_back(toy);
    }
    h().stepSeconds(0.95);
    std::set<int> tenths;
    for (page_18_toy* toy : grown) {
      EXPECT_EQ(toy->getNumberOfRunningActions(), 0u);
      // Rounds instead of truncating, so that a scale stored slightly below its tenth is not
      // counted as the tenth beneath it.
      tenths.insert(static_cast<int>(std::lround(toy->getScale() * 10.f)));
      toy->removeFromParent();
    }
    ASSERT_FALSE(tenths.empty());
    // The set is sorted, so its first and last elements are the smallest and largest size drawn.
    EXPECT_EQ(*tenths.begin(), range.smallest);
    EXPECT_EQ(*tenths.rbegin(), range.largest);
  }
  // The launch: an impulse of (20x, 20y) with x from -40 to 40 and y from 0 to 50.
  pagetest::WholeRange x, y;
  for (int i = 0; i < 1500; ++i) {
    // The remainder cycles through kinds 1 to 5: i = 4 gives 5 and i = 5 gives 1 again. The toys
    // are not added to the page, as the launch is already in the body's velocity when the toy is
    // returned.
    page_18_toy* toy = page_18_toy::gameWithName("", i % 5 + 1, page->drawingPath);
    ASSERT_NE(toy, nullptr);
    engine::PhysicsBody* body = engine::getPhysicsBody(toy);
    // Velocity times mass is the impulse, and dividing by 20 gives back the numbers drawn: an
    // impulse of (800, 1000) yields (40, 50), the upper end of both ranges.
    const engine::Vec2 launch = body->getVelocity() * body->getMass() / 20.f;
    ASSERT_TRUE(x.add(launch.x));
    ASSERT_TRUE(y.add(launch.y));
  }
  EXPECT_TRUE(x.spans(-40, 40));
  EXPECT_TRUE(y.spans(0, 50));
}

TEST_F(Page18Test, EveryWayOfFindingTheDrawing) {
  for (Drawing mode : {Drawing::Story, Drawing::Cloud, Drawing::None}) {
    SCOPED_TRACE(pagetest::nameOf(mode));
    page_18* page = openPage18(mode);
    EXPECT_FALSE(page->isRemoved);
    page_18_toy* toy = turnOnce(page);
    ASSERT_NE(toy, nullptr);
    if (mode == Drawing::None) {
      // Without a drawing the turn still has to produce a toy, only one that carries no copies.
      EXPECT_TRUE(toy->getChildren().size() <= 1u);  // its body, and no copy of a drawing
    } else {
      EXPECT_GE(drawingCopies(), 1u);
    }
    if (mode == Drawing::Cloud) removeLayerHolding(page);
    leaveScene();
  }
}

TEST_F(Page18Test, LeavingMidAnimationLeavesNothingRunning) {
  struct Row {
    const char* what;
    std::function<void(page_18*)> reach;
  };
  const Row rows[] = {
      {"coin popping up", [&](page_18*) { h().stepSeconds(1.6); }},
      {"handle turning and capsules jolted",
       [&](page_18* p) {
         dropCoin(p);
         tapAt(handleAt(p));
         // By now two of the three jolts, at 0.1 s and 1.0 s, are over. The third, the end of the
         // turn and the capsule are still to come when the page is left.
         h().stepSeconds(1.2);
       }},
      {"toy flying",
       [&](page_18* p) {
         turnOnce(p);
         h().stepSeconds(0.2);
       }},
      {"toy held in a drag",
       [&](page_18* p) {
         page_18_toy* toy = turnOnce(p);
         h().stepSeconds(1.0);
         // The touch is not ended, so the page is left while the toy is held and its body is
         // switched off.
         h().touchBegin(0, toy->getPosition());
         h().step();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    page_18* page = openPage18();
    auto* scene = static_cast<engine::PhysicsScene*>(page->getParent());
    // Keeps the scene and its physics world alive after the page has been left, so that the world
    // can be examined for leftover bodies. The release at the end of the loop balances it.
    scene->retain();
    row.reach(page);
    leaveHoldingPage(page, 6.0);
    EXPECT_TRUE(scene->getPhysicsWorld()->getAllBodies().empty());
    // The shapes are loaded for the page and must leave the shared cache with it.
    EXPECT_FALSE(engine::PhysicsShapeCache::getInstance()->hasBody("page18_obj1"));
    scene->release();
  }
}

TEST_F(Page18Test, ScreenshotShowsTheMachineTheCoinAndAToyWithTheDrawing) {
  page_18* page = openPage18();
  // The coin starts to pop up at 1.5 s and is at full size before 2 s, so the picture is taken
  // with it at rest.
  h().stepSeconds(2.0);
  auto screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, page->coinSprite, {20.f, 20.f}));
  EXPECT_TRUE(showsPicture(*screen, page->handle, {20.f, 140.f}));
  EXPECT_TRUE(showsPicture(*screen, page->background, {383.f, 700.f}));
  page_18_toy* toy = turnOnce(page);
  ASSERT_NE(toy, nullptr);
  h().stepSeconds(0.8);
  screen = screenshot();
  // The copies that a toy of any kind but 3 carries in front of its picture.
  for (engine::Node* child : toy->getChildren()) {
    auto* copy = dynamic_cast<engine::Sprite*>(child);
    // Passes over children that are not copies of the drawing, and copies with a negative order,
    // which lie behind the toy's own picture and may be covered by it.
    if (!copy || copy->getResourceName() != drawingFile_ || copy->getLocalZOrder() < 0) continue;
    const engine::Vec2 at = copy->convertToWorldSpace({150.f, 150.f});
    // The toy is still in flight, so a copy may lie partly outside the picture. Valid pixels run
    // from 0 to 1023 and from 0 to 767, hence the upper ends are excluded.
    if (at.x < 0.f || at.y < 0.f || at.x >= 1024.f || at.y >= 768.f) continue;
    EXPECT_TRUE(showsColour(*screen, at, engine::Color3B(255, 255, 255)));
  }
}

}  // namespace
