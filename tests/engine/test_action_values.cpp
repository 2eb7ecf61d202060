// What actions do to their node: exact end values, composition of concurrent moves, the short
// way round for RotateTo, easing curves, reverses and clones, and refused settings.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "engine/actions/EaseFunctions.h"
#include "test_action_fixture.h"

namespace engine::test {
namespace {

// The table is built when the tests are registered, outside any fixture, so a row holds functions
// instead of ready objects: prepare sets the start state, make creates a fresh action inside the
// running test, and check reads the node once the action has ended.
struct EndRow {
  const char* label;
  std::function<void(Node*)> prepare;
  std::function<Action*()> make;
  std::function<void(Node*)> check;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as EndRow. Without it a failing row would not be reported by its label.
void PrintTo(const EndRow& row, std::ostream* os) {
  *os << row.label;
}

class EndValue : public ActionFixture, public ::testing::WithParamInterface<EndRow> {};

TEST_P(EndValue, LandsExactlyOnTheAskedValue) {
  Node* node = addNode();
  GetParam().prepare(node);
  node->runAction(GetParam().make());
  // Thirty steps make up 0.5 s, the longest duration in the table, so a row with a longer action
  // would still be running here.
  step(30);
  // An action that is still running would leave an intermediate value on the node, so the test
  // stops here before the row's check can report a misleading mismatch.
  ASSERT_EQ(node->getNumberOfRunningActions(), 0u);
  GetParam().check(node);
}

// The coordinates are captured by value because the returned function runs long after this call
// has returned. Many start values, such as 10.1 or 0.3, have no exact binary form, so adding a
// difference to them could miss the target by a rounding error.
auto at(float x, float y) {
  return [x, y](Node* n) { n->setPosition(x, y); };
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EndValue,
    ::testing::Values(
        EndRow{"MoveTo", at(10.1f, 20.2f),
               [] { return MoveTo::create(0.5f, Vec2(123.456f, -78.9f)); },
               [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.456f, -78.9f)); }},
        EndRow{"MoveTo beside a MoveBy", at(0.3f, 0.7f),
               [] {
                 // Both actions move the same node, and the MoveBy is finished after half the
                 // time. The node must still end on (99.9, 11.1), not on that point shifted by
                 // (13.3, 17.7).
                 return Spawn::create(MoveTo::create(0.5f, Vec2(99.9f, 11.1f)),
                                      MoveBy::create(0.25f, Vec2(13.3f, 17.7f)));
               },
               [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(99.9f, 11.1f)); }},
        EndRow{"eased MoveTo", at(-3.3f, 4.4f),
               [] { return EaseBackOut::create(MoveTo::create(0.5f, Vec2(512.1f, 0.3f))); },
               [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(512.1f, 0.3f)); }},
        EndRow{"bounce-in MoveTo", at(7.f, 7.f),
               [] { return EaseBounceIn::create(MoveTo::create(0.5f, Vec2(0.1f, 0.2f))); },
               [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f, 0.2f)); }},
        EndRow{"JumpTo", at(1.1f, 2.2f),
               [] { return JumpTo::create(0.5f, Vec2(300.3f, 7.7f), 50.f, 3); },
               [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(300.3f, 7.7f)); }},
        EndRow{"JumpBy lands after its hops", at(10.f, 10.f),
               [] { return JumpBy::create(0.5f, Vec2(30.f, 0.f), 80.f, 7); },
               [](Node* n) {
                 // A relative move is summed up from the start position, so a small tolerance is
                 // allowed here, unlike in the rows with an absolute target. Here x is 10 + 30 =
                 // 40, and y is back at 10 because the seventh hop has come down.
                 EXPECT_NEAR(n->getPositionX(), 40.f, 1e-4);
                 EXPECT_NEAR(n->getPositionY(), 10.f, 1e-4);
               }},
        EndRow{"ScaleTo uniform", [](Node*) {}, [] { return ScaleTo::create(0.5f, 0.3f); },
               [](Node* n) {
                 EXPECT_EQ(n->getScaleX(), 0.3f);
                 EXPECT_EQ(n->getScaleY(), 0.3f);
               }},
        EndRow{"ScaleTo per axis, negative", [](Node*) {},
               [] { return ScaleTo::create(0.5f, 2.f, -1.f); },
               [](Node* n) {
                 EXPECT_EQ(n->getScaleX(), 2.f);
                 EXPECT_EQ(n->getScaleY(), -1.f);
               }},
        EndRow{"ScaleBy", [](Node* n) { n->setScale(1.5f, -1.f); },
               [] { return ScaleBy::create(0.5f, 2.f, 3.f); },
               [](Node* n) {
                 // ScaleBy multiplies each axis on its own: 1.5 * 2 = 3 and -1 * 3 = -3. These
                 // numbers are exact in binary, so the comparison can be exact too.
                 EXPECT_EQ(n->getScaleX(), 3.f);
                 EXPECT_EQ(n->getScaleY(), -3.f);
               }},
        EndRow{"FadeTo", [](Node*) {}, [] { return FadeTo::create(0.5f, 77); },
               [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        EndRow{"FadeIn", [](Node* n) { n->setOpacity(3); }, [] { return FadeIn::create(0.5f); },
               [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        EndRow{"FadeOut", [](Node*) {}, [] { return FadeOut::create(0.5f); },
               [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        EndRow{"TintTo", [](Node*) {}, [] { return TintTo::create(0.5f, 255, 214, 71); },
               [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 214, 71)); }},
        EndRow{"Hide then Show", [](Node*) {},
               [] {
                 return Sequence::create(Hide::create(), DelayTime::create(0.2f), Show::create());
               },
               [](Node* n) { EXPECT_TRUE(n->isVisible()); }}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Each action has to add its own share to the current position. If one wrote start plus progress
// instead, it would erase the other action's movement and the direct setPosition in between.
TEST_F(ActionFixture, ConcurrentMovesAndDirectMovesAddUp) {
  Node* node = addNode(Vec2(5, 5));
  node->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
  node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
  step(15);
  // After 0.25 s both moves are half done: 5 + 50 = 55 and 5 + 25 = 30.
  EXPECT_NEAR(node->getPositionX(), 55.f, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 30.f, 1e-3);
  // This shifts the node to (65, 20) in the middle of both moves. The remaining halves add 50 and
  // 25, which gives the (115, 45) expected at the end.
  node->setPosition(node->getPosition() + Vec2(10, -10));
  step(15);
  EXPECT_NEAR(node->getPositionX(), 115.f, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 45.f, 1e-3);
}

// Angles are in degrees and may lie outside one turn. The halfway value shows the direction taken,
// which the final angle alone could not: from 350 to 10 the short way is +20, so halfway is 360,
// while the long way of -340 would pass 180.
struct TurnRow {
  float start;
  float target;
  float halfway;
};
void PrintTo(const TurnRow& row, std::ostream* os) {
  *os << row.start << " -> " << row.target;
}

class RotateToTurn : public ActionFixture, public ::testing::WithParamInterface<TurnRow> {};

TEST_P(RotateToTurn, TakesTheShortWayAndEndsOnTheAngle) {
  Node* node = addNode();
  node->setRotation(GetParam().start);
  node->runAction(RotateTo::create(1.f, GetParam().target));
  step(30);
  // The difference is first reduced to at most half a turn. From 720 to 90 it is -630, which
  // equals +90, so halfway is 765; from 0 to -450 it reduces to -90, so halfway is -45.
  EXPECT_NEAR(node->getRotation(), GetParam().halfway, 1e-3);
  step(30);
  // The end must be the number that was asked for, not an equivalent angle. Going from 350 to 10
  // the turn itself arrives at 370, so the last step has to set 10.
  EXPECT_EQ(node->getRotation(), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateToTurn,
                         ::testing::Values(TurnRow{350.f, 10.f, 360.f}, TurnRow{10.f, 350.f, 0.f},
                                           TurnRow{0.f, 90.f, 45.f}, TurnRow{-170.f, 170.f, -180.f},
                                           TurnRow{720.f, 90.f, 765.f},
                                           TurnRow{0.f, -450.f, -45.f}));

// A row pairs a plain curve function with the action wrapper that should use it. Both must be
// given the same rate, because the one half value is checked against the curve and against the
// node's position.
struct CurveRow {
  const char* label;
  std::function<float(float)> curve;
  std::function<ActionInterval*(ActionInterval*)> wrap;
  float half;  // the curve at t = 0.5
};
void PrintTo(const CurveRow& row, std::ostream* os) {
  *os << row.label;
}

class Easing : public ActionFixture, public ::testing::WithParamInterface<CurveRow> {};

TEST_P(Easing, CurveKeepsItsEndsAndDrivesTheInnerAction) {
  const CurveRow& row = GetParam();
  // The ends are compared exactly, since an inner action may only reach its precise end value if
  // the curve returns exactly 1 at t = 1.
  EXPECT_EQ(row.curve(0.f), 0.f) << row.label;
  EXPECT_EQ(row.curve(1.f), 1.f) << row.label;
  EXPECT_NEAR(row.curve(0.5f), row.half, 1e-5) << row.label;
  Node* node = addNode();
  node->runAction(row.wrap(MoveBy::create(1.f, Vec2(100, 0))));
  step(30);
  // At half time the node has covered 100 times the curve value. For "back in" that is about
  // -8.77, so the inner action must also accept a negative progress and move the node backwards.
  EXPECT_NEAR(node->getPositionX(), 100.f * row.half, 1e-3) << row.label;
  step(30);
  EXPECT_EQ(node->getPositionX(), 100.f) << row.label;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, Easing,
    ::testing::Values(
        CurveRow{"in", [](float t) { return tween::easeIn(t, 2.f); },
                 [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2.f); },
                 0.25f},
        CurveRow{"out", [](float t) { return tween::easeOut(t, 2.f); },
                 [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2.f); },
                 0.70710678f},
        CurveRow{"in-out", [](float t) { return tween::easeInOut(t, 3.f); },
                 [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 3.f); },
                 0.5f},
        CurveRow{"bounce out", tween::bounceOut,
                 [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); },
                 0.765625f},
        CurveRow{"bounce in", tween::bounceIn,
                 [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); },
                 0.234375f},
        CurveRow{"bounce in-out", tween::bounceInOut,
                 [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); },
                 0.5f},
        CurveRow{"back in", tween::backIn,
                 [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); },
                 -0.0876975f},
        CurveRow{"back out", tween::backOut,
                 [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); },
                 1.0876975f},
        CurveRow{"back in-out", tween::backInOut,
                 [](ActionInterval* a) -> ActionInterval* { return EaseBackInOut::create(a); },
                 0.5f}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// The wrap function puts a composite between the easing and the ScaleTo. Each composite has to
// hand progress below 0 or above 1 on to its child; clamping it to 0..1 would flatten the
// overshoot.
struct OvershootRow {
  const char* label;
  std::function<ActionInterval*(ActionInterval*)> wrap;
};

void PrintTo(const OvershootRow& row, std::ostream* os) {
  *os << row.label;
}

class OvershootThrough : public ActionFixture,
                         public ::testing::WithParamInterface<OvershootRow> {};

// The pop-in of a popup: back-out easing over a scale to 2, wrapped in a composite.
TEST_P(OvershootThrough, TheLastStepShowsTheOvershootAndStillEndsOnTheValue) {
  Node* node = addNode();
  // The scale goes from 1 to 2, so an overshoot of about a tenth of the way peaks near 2.1. The
  // limit of 2.05 below lies between that peak and the plain end value.
  node->runAction(EaseBackOut::create(GetParam().wrap(ScaleTo::create(0.5f, 2.f))));
  float highest = 0.f;
  for (int i = 0; i < 30; ++i) {
    // The node is sampled after every frame because the peak occurs on the way and is gone by the
    // end of the action.
    step();
    highest = std::max(highest, node->getScale());
  }
  EXPECT_GT(highest, 2.05f) << GetParam().label;
  EXPECT_EQ(node->getScale(), 2.f) << GetParam().label;
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_P(OvershootThrough, TheFirstStepShowsTheDipBeforeTheStart) {
  Node* node = addNode();
  node->runAction(EaseBackIn::create(GetParam().wrap(ScaleTo::create(0.5f, 2.f))));
  // The minimum begins at the node's starting scale of 1. A scale that only grew towards 2 would
  // leave it there, so falling below 0.95 proves that the dip reached the node.
  float lowest = 1.f;
  for (int i = 0; i < 30; ++i) {
    step();
    lowest = std::min(lowest, node->getScale());
  }
  EXPECT_LT(lowest, 0.95f) << GetParam().label;
  EXPECT_EQ(node->getScale(), 2.f) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Composites, OvershootThrough,
    ::testing::Values(
        OvershootRow{"bare", [](ActionInterval* a) { return a; }},
        OvershootRow{"sequence",
                     [](ActionInterval* a) -> ActionInterval* { return Sequence::create(a); }},
        OvershootRow{"spawn",
                     [](ActionInterval* a) -> ActionInterval* {
                       // The delay is shorter than the 0.5 s scale, so the scale determines the
                       // length of the spawn and the easing's whole range still reaches it.
                       return Spawn::create(a, DelayTime::create(0.2f));
                     }},
        OvershootRow{"repeat",
                     [](ActionInterval* a) -> ActionInterval* { return Repeat::create(a, 1); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Back easings leave the range 0..1 by up to about a tenth, while opacity and colour channels end
// at 255. At progress 1.0877 a fade to 255 computes about 277, which would become 21 if it wrapped
// in eight bits instead of being limited.
TEST_F(ActionFixture, OvershootingEasingsNeverWrapOpacityOrColour) {
  Node* fading = addNode();
  fading->setOpacity(0);
  fading->runAction(EaseBackOut::create(FadeTo::create(0.5f, 255)));
  Node* tinting = addNode();
  tinting->runAction(EaseBackIn::create(TintTo::create(0.5f, 0, 0, 0)));
  int lastOpacity = 0;
  int lastRed = 255;
  for (int i = 0; i < 30; ++i) {
    step();
    // The allowance of 30 tolerates a small fall on the way back from an overshoot, but a wrap
    // from 255 to about 21 breaks it at once.
    EXPECT_GE(fading->getOpacity() + 30, lastOpacity) << "frame " << frame_;
    // The dip at the start would push red above 255. A wrap to a small value passes this check as
    // a fall, but the jump back up to about 255 in a later frame fails it.
    EXPECT_LE(tinting->getColor().r, lastRed + 30) << "frame " << frame_;
    lastOpacity = fading->getOpacity();
    lastRed = tinting->getColor().r;
  }
  EXPECT_EQ(fading->getOpacity(), 255);
  EXPECT_EQ(tinting->getColor(), Color3B(0, 0, 0));
}

// The rows return FiniteTimeAction because reverse() is called on the result, and they hold only
// actions whose reverse is expected to exist.
struct ReverseRow {
  const char* label;
  std::function<FiniteTimeAction*()> make;
};
void PrintTo(const ReverseRow& row, std::ostream* os) {
  *os << row.label;
}

class ReverseUndoes : public ActionFixture, public ::testing::WithParamInterface<ReverseRow> {};

TEST_P(ReverseUndoes, RunningTheReverseAfterTheActionRestoresTheNode) {
  Node* node = addNode(Vec2(40, 60));
  node->setRotation(15.f);
  node->setScale(2.f, 0.5f);
  // The fade row needs this start: FadeIn ends at 255 and its reverse fades to 0, so only a node
  // that starts at 0 is restored.
  node->setOpacity(0);
  FiniteTimeAction* forward = GetParam().make();
  // The reverse is created before the forward action has run, so it must be derived from the
  // action's settings and not from a start state recorded on the node.
  FiniteTimeAction* back = forward->reverse();
  ASSERT_NE(back, nullptr) << GetParam().label;
  node->runAction(Sequence::create(forward, back));
  // The longest row takes 0.5 s each way, which is 60 frames, so 150 leave ample room. The
  // assertion after it confirms that both halves have ended.
  step(150);
  ASSERT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_NEAR(node->getPositionX(), 40.f, 1e-3) << GetParam().label;
  EXPECT_NEAR(node->getPositionY(), 60.f, 1e-3) << GetParam().label;
  EXPECT_NEAR(node->getRotation(), 15.f, 1e-3) << GetParam().label;
  // For the ScaleBy row the x axis goes 2 * 3 = 6 and then back by a third, and y goes 0.5 * -2 =
  // -1 and then back by -1/2. The tolerance absorbs the rounding of 1/3.
  EXPECT_NEAR(node->getScaleX(), 2.f, 1e-5) << GetParam().label;
  EXPECT_NEAR(node->getScaleY(), 0.5f, 1e-5) << GetParam().label;
  EXPECT_EQ(node->getOpacity(), 0) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Reversible, ReverseUndoes,
    ::testing::Values(
        ReverseRow{"MoveBy", [] { return MoveBy::create(0.3f, Vec2(30, -20)); }},
        ReverseRow{"JumpBy", [] { return JumpBy::create(0.3f, Vec2(30, 5), 40.f, 2); }},
        ReverseRow{"RotateBy", [] { return RotateBy::create(0.3f, -75.f); }},
        ReverseRow{"ScaleBy", [] { return ScaleBy::create(0.3f, 3.f, -2.f); }},
        ReverseRow{"FadeIn", [] { return FadeIn::create(0.3f); }},
        ReverseRow{"Sequence",
                   [] {
                     return Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)),
                                             RotateBy::create(0.1f, 30.f),
                                             ScaleBy::create(0.2f, 2.f));
                   }},
        ReverseRow{"Spawn",
                   [] {
                     return Spawn::create(MoveBy::create(0.2f, Vec2(10, 10)),
                                          RotateBy::create(0.4f, 90.f));
                   }},
        ReverseRow{"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(5, 0)), 3); }},
        ReverseRow{"EaseIn", [] { return EaseIn::create(MoveBy::create(0.3f, Vec2(0, 9)), 2.f); }},
        ReverseRow{"EaseBounceOut",
                   [] { return EaseBounceOut::create(RotateBy::create(0.3f, 200.f)); }},
        ReverseRow{"EaseBackIn",
                   [] { return EaseBackIn::create(MoveBy::create(0.3f, Vec2(9, 9))); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ActionFixture, ActionsToAFixedValueHaveNoReverse) {
  std::vector<FiniteTimeAction*> fixed = {
      MoveTo::create(1.f, Vec2(1, 1)),
      JumpTo::create(1.f, Vec2(1, 1), 1.f, 1),
      RotateTo::create(1.f, 9.f),
      ScaleTo::create(1.f, 2.f),
      TintTo::create(1.f, 1, 2, 3),
      FadeTo::create(1.f, 9),
      ScaleBy::create(1.f, 0.f),
      Sequence::create(MoveBy::create(1.f, Vec2(1, 1)), MoveTo::create(1.f, Vec2(1, 1))),
      Repeat::create(MoveTo::create(1.f, Vec2(1, 1)), 2)};
  // An absolute target says nothing about where the node came from. Scaling by 0 cannot be undone
  // by any factor, and a Sequence or Repeat returns null as soon as a child has no reverse,
  // instead of a partly reversed action.
  for (size_t i = 0; i < fixed.size(); ++i) EXPECT_EQ(fixed[i]->reverse(), nullptr) << i;
}

TEST_F(ActionFixture, ACloneRunsIndependentlyOfItsOriginal) {
  auto* original =
      Sequence::create(MoveBy::create(0.2f, Vec2(12, 0)), RotateBy::create(0.2f, 45.f));
  auto* copy = original->clone();
  ASSERT_NE(copy, original);
  EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration());
  Node* a = addNode();
  Node* b = addNode(Vec2(100, 100));
  a->runAction(original);
  b->runAction(copy);
  // Six frames are 0.1 s, half of the first move. Stopping the original here leaves its node at 6
  // of 12 and unrotated, while the copy runs through to 112 and 45 degrees.
  step(6);
  a->stopAllActions();
  step(30);
  EXPECT_NEAR(a->getPositionX(), 6.f, 1e-4);
  EXPECT_EQ(a->getRotation(), 0.f);
  EXPECT_NEAR(b->getPositionX(), 112.f, 1e-4);
  EXPECT_EQ(b->getRotation(), 45.f);
}

// A refused setting gives a null action at creation, so callers have to check the result if their
// settings can be negative, NaN, zero as an ease rate, or a null inner action.
TEST_F(ActionFixture, RefusedSettingsGiveNoAction) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(MoveBy::create(-1.f, Vec2(1, 1)), nullptr);
  EXPECT_EQ(DelayTime::create(nan), nullptr);
  EXPECT_EQ(JumpBy::create(1.f, Vec2(1, 1), 5.f, -1), nullptr);
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(EaseIn::create(MoveBy::create(1.f, Vec2(1, 1)), 0.f), nullptr);
  EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
  EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(ActionFixture, NullStepsInASequenceAreSkipped) {
  // A null is skipped wherever it stands and does not end the list, so the mark behind the first
  // null is still part of the sequence.
  auto* sequence = Sequence::create(DelayTime::create(0.1f), nullptr, mark("after"), nullptr);
  EXPECT_EQ(sequence->getActions().size(), 2u);
  addNode()->runAction(sequence);
  step(6);
  // The delay of 0.1 s ends in frame 6, and the instant action after it runs in that same frame,
  // not in the next one.
  EXPECT_EQ(framesOf("after"), std::vector<int>{6});
}

}  // namespace
}  // namespace engine::test
