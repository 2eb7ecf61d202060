// When actions end and when the steps of sequences, spawns and repeats run, on the fixed
// 1/60 s frame step.

#include <functional>
#include <ostream>

#include "test_action_fixture.h"

namespace engine::test {
namespace {

struct DoneRow {
  const char* label;
  // A factory and not a finished action, because the test needs two separate copies, one inside a
  // sequence and one alone.
  std::function<FiniteTimeAction*()> make;
  int doneFrame;  // the frame whose action step finishes it
};
void PrintTo(const DoneRow& row, std::ostream* os) {
  *os << row.label;
}

class ActionDoneFrame : public ActionFixture, public ::testing::WithParamInterface<DoneRow> {};

// Runs the action twice side by side. The copy in the sequence shows that the following step runs
// in the very frame in which the action ends, and the lone copy shows that the manager drops it in
// that frame.
TEST_P(ActionDoneFrame, FinishesOnItsFrameAndNotBefore) {
  const DoneRow& row = GetParam();
  Node* inSequence = addNode();
  inSequence->runAction(Sequence::create(row.make(), mark("done")));
  Node* alone = addNode();
  alone->runAction(row.make());

  // For a row that is done on frame 1 this runs no frame at all, so the checks below then show
  // that adding the action did not already run it.
  step(row.doneFrame - 1);
  EXPECT_TRUE(framesOf("done").empty()) << row.label;
  EXPECT_EQ(alone->getNumberOfRunningActions(), 1u) << row.label;
  step(1);
  EXPECT_EQ(framesOf("done"), std::vector<int>{row.doneFrame}) << row.label;
  EXPECT_EQ(alone->getNumberOfRunningActions(), 0u) << row.label;
  EXPECT_EQ(inSequence->getNumberOfRunningActions(), 0u) << row.label;
  // Further frames must not run the mark a second time.
  step(5);
  EXPECT_EQ(framesOf("done").size(), 1u) << row.label;
}

// The expected frame is the duration times 60, so 0.75 s gives 45, and a zero duration still takes
// one frame. The rows of 150 frames would show a rounding error in the summed steps as an end one
// frame early or late.
INSTANTIATE_TEST_SUITE_P(
    Durations, ActionDoneFrame,
    ::testing::Values(
        DoneRow{"MoveTo 0.5 s", [] { return MoveTo::create(0.5f, Vec2(100, 0)); }, 30},
        DoneRow{"DelayTime 0.2 s", [] { return DelayTime::create(0.2f); }, 12},
        DoneRow{"DelayTime 2.5 s", [] { return DelayTime::create(2.5f); }, 150},
        DoneRow{"one-frame FadeIn", [] { return FadeIn::create(1.f / 60.f); }, 1},
        DoneRow{"zero MoveBy", [] { return MoveBy::create(0.f, Vec2(5, 5)); }, 1},
        DoneRow{"zero DelayTime", [] { return DelayTime::create(0.f); }, 1},
        DoneRow{"two 0.1 s delays",
                [] { return Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f)); },
                12},
        DoneRow{"Repeat 25 x 0.1 s", [] { return Repeat::create(DelayTime::create(0.1f), 25); },
                150},
        DoneRow{"Spawn of 0.2 s and 0.5 s",
                [] { return Spawn::create(DelayTime::create(0.2f), DelayTime::create(0.5f)); }, 30},
        DoneRow{"bounce-out MoveTo 0.5 s",
                [] { return EaseBounceOut::create(MoveTo::create(0.5f, Vec2(0, 9))); }, 30},
        DoneRow{"JumpBy 0.75 s", [] { return JumpBy::create(0.75f, Vec2(10, 0), 20, 3); }, 45}),
    [](const auto& info) {
      // Test names allow only letters, digits and underscores, so "MoveTo 0.5 s" becomes
      // "MoveTo_0_5_s".
      std::string name = info.param.label;
      for (char& c : name) {
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Neither an interval of length zero nor an instant action touches the node inside runAction; both
// take effect in the next step.
TEST_F(ActionFixture, ZeroDurationActionsWaitForTheNextStep) {
  Node* node = addNode(Vec2(1, 1));
  node->runAction(MoveTo::create(0.f, Vec2(5, 5)));
  node->runAction(Hide::create());
  EXPECT_EQ(node->getPosition(), Vec2(1, 1));
  EXPECT_TRUE(node->isVisible());
  step();
  EXPECT_EQ(node->getPosition(), Vec2(5, 5));
  EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionFixture, SequenceHandsTheRestOfAFrameToTheNextStep) {
  // A coarse step of 0.1 s makes the first move end in the middle of a frame, which the usual 1/60
  // s step would not do.
  director_->setAnimationInterval(0.1);
  Node* node = addNode();
  node->runAction(
      Sequence::create(MoveBy::create(0.15f, Vec2(30, 0)), MoveBy::create(0.1f, Vec2(0, 10))));
  step();
  // After 0.1 s of 0.15 s the first move has covered two thirds of its 30 points.
  EXPECT_NEAR(node->getPositionX(), 20.f, 1e-4);
  EXPECT_NEAR(node->getPositionY(), 0.f, 1e-4);
  step();  // 0.2 s: the first move is over at 0.15 s, the second is half done
  EXPECT_NEAR(node->getPositionX(), 30.f, 1e-4);
  EXPECT_NEAR(node->getPositionY(), 5.f, 1e-4);
  // At 0.3 s the whole 0.25 s sequence is over, and the time left has nothing to run.
  step();
  EXPECT_NEAR(node->getPositionY(), 10.f, 1e-4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Makes a call step that writes down its name and frame.
using Marker = std::function<CallFunc*(const char*)>;

struct StepFramesRow {
  const char* label;
  // The row gets its marker as an argument because mark() belongs to the fixture, which does not
  // exist yet when the table is built.
  std::function<Action*(const Marker&)> make;
  int frames;
  std::vector<std::pair<std::string, int>> marks;  // in the order they ran
};
void PrintTo(const StepFramesRow& row, std::ostream* os) {
  *os << row.label;
}

class StepFrames : public ActionFixture, public ::testing::WithParamInterface<StepFramesRow> {};

// Compares the whole list, so a missing, extra or misplaced mark fails just as a wrong frame does.
TEST_P(StepFrames, StepsRunOnTheirFramesInOrder) {
  const StepFramesRow& row = GetParam();
  addNode()->runAction(row.make([this](const char* name) { return mark(name); }));
  step(row.frames);
  EXPECT_EQ(marks_, row.marks) << row.label;
}

INSTANTIATE_TEST_SUITE_P(
    Composites, StepFrames,
    ::testing::Values(
        StepFramesRow{"instants and zero steps between delays",
                      [](const Marker& m) -> Action* {
                        // The delay ends on frame 6, and everything up to the next real delay runs
                        // in that frame: "b", the zero-length move and "c". The second delay ends
                        // on frame 12, counted from the end of the first.
                        return Sequence::create(m("a"), DelayTime::create(0.1f), m("b"),
                                                MoveBy::create(0.f, Vec2(1, 0)), m("c"),
                                                DelayTime::create(0.1f), m("d"), m("e"));
                      },
                      20,
                      {{"a", 1}, {"b", 6}, {"c", 6}, {"d", 12}, {"e", 12}}},
        StepFramesRow{"nested sequences",
                      [](const Marker& m) -> Action* {
                        // Nesting costs no frame: "b" opens the second inner sequence in the same
                        // frame in which "a" closes the first.
                        return Sequence::create(Sequence::create(DelayTime::create(0.1f), m("a")),
                                                Sequence::create(m("b"), DelayTime::create(0.1f)),
                                                m("c"));
                      },
                      20,
                      {{"a", 6}, {"b", 6}, {"c", 12}}},
        StepFramesRow{"spawn ends each part on its own frame",
                      [](const Marker& m) -> Action* {
                        // "c" is listed last but marks first, since it needs no delay; each part
                        // then goes on by its own time.
                        return Spawn::create(Sequence::create(DelayTime::create(0.1f), m("a")),
                                             Sequence::create(DelayTime::create(0.2f), m("b")),
                                             m("c"));
                      },
                      20,
                      {{"c", 1}, {"a", 6}, {"b", 12}}},
        StepFramesRow{"Repeat of call then delay",
                      [](const Marker& m) -> Action* {
                        // A new round starts in the frame that ends the one before, so the second
                        // call falls on frame 6 and not 7. The first is on frame 1 because nothing
                        // runs before the first step. The third round ends on frame 18 with no
                        // further call.
                        return Repeat::create(Sequence::create(m("r"), DelayTime::create(0.1f)), 3);
                      },
                      25,
                      {{"r", 1}, {"r", 6}, {"r", 12}}},
        StepFramesRow{"RepeatForever of call then delay keeps the same period",
                      [](const Marker& m) -> Action* {
                        return RepeatForever::create(
                            Sequence::create(m("r"), DelayTime::create(0.1f)));
                      },
                      25,
                      {{"r", 1}, {"r", 6}, {"r", 12}, {"r", 18}, {"r", 24}}},
        StepFramesRow{"RepeatForever of delay then call",
                      [](const Marker& m) -> Action* {
                        // With the delay in front there is no mark on frame 1, and the calls fall
                        // on exact multiples of six.
                        return RepeatForever::create(
                            Sequence::create(DelayTime::create(0.1f), m("r")));
                      },
                      25,
                      {{"r", 6}, {"r", 12}, {"r", 18}, {"r", 24}}},
        StepFramesRow{"Repeat of an instant runs every round at once",
                      [](const Marker& m) -> Action* { return Repeat::create(m("r"), 3); },
                      3,
                      {{"r", 1}, {"r", 1}, {"r", 1}}},
        StepFramesRow{"RepeatForever of a zero-length round runs once a frame",
                      [](const Marker& m) -> Action* {
                        // A round of length zero uses up none of the frame's time, so running
                        // rounds until that time was spent would never end; one round per frame
                        // keeps it finite.
                        return RepeatForever::create(Sequence::create(m("r")));
                      },
                      3,
                      {{"r", 1}, {"r", 2}, {"r", 3}}}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Over 600 frames, or 10 s, the 20 ticks must fall exactly on multiples of 30. An error carried
// from round to round would in time move a tick to a neighbouring frame.
TEST_F(ActionFixture, RepeatForeverDoesNotDriftOverManyRounds) {
  addNode()->runAction(
      RepeatForever::create(Sequence::create(DelayTime::create(0.5f), mark("tick"))));
  step(600);
  std::vector<int> expected;
  for (int f = 30; f <= 600; f += 30) expected.push_back(f);
  EXPECT_EQ(framesOf("tick"), expected);
}

// Covers a target that had no actions so far and the very node whose sequence is being stepped.
// Both additions are made on frame 6 and first run on frame 7.
TEST_F(ActionFixture, ActionsAddedDuringTheActionStepStartOnTheNextFrame) {
  Node* node = addNode();
  Node* other = addNode();
  node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this, other, node] {
                                     other->runAction(MoveTo::create(0.f, Vec2(7, 7)));
                                     node->runAction(mark("late"));
                                   })));
  step(6);
  EXPECT_EQ(other->getPosition(), Vec2::ZERO);
  EXPECT_TRUE(framesOf("late").empty());
  step();
  EXPECT_EQ(other->getPosition(), Vec2(7, 7));
  EXPECT_EQ(framesOf("late"), std::vector<int>{7});
}

TEST_F(ActionFixture, ActionsAddedToALaterTargetStartOnTheNextFrameToo) {
  // `later` already has actions and is stepped after `node` in the same frame.
  Node* node = addNode();
  Node* later = addNode();
  node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([later] {
                                     later->runAction(MoveBy::create(1.f, Vec2(60, 0)));
                                   })));
  later->runAction(DelayTime::create(5.f));
  step(6);
  EXPECT_EQ(later->getPosition(), Vec2::ZERO);
  step();
  // One frame of a 60-point move over 1 s is one point, so the move has had exactly one step.
  EXPECT_FLOAT_EQ(later->getPosition().x, 1.f);
}

// Whether an added action ran at once used to hang on the order in which the targets first got
// actions: a target further along than the adding one was stepped in the same frame.
TEST_F(ActionFixture, ActionsAddedDuringTheActionsPhaseStartNextFrameForEveryTarget) {
  Node* earlier = addNode();
  Node* actor = addNode();
  Node* later = addNode();
  Node* fresh = addNode();  // no actions yet
  earlier->runAction(DelayTime::create(10.f));
  // This runs on frame 1 and adds to a target before the acting one, to itself, to one after it
  // and to one with no actions yet.
  actor->runAction(CallFunc::create([=, this] {
    actor->runAction(mark("itself"));
    earlier->runAction(mark("earlier"));
    later->runAction(mark("later"));
    fresh->runAction(mark("fresh"));
  }));
  later->runAction(DelayTime::create(10.f));
  step(2);
  // All four marks fall on frame 2. Their order follows the order in which the targets first got
  // actions, not the order of the calls above, so "earlier" comes before "itself" and "fresh" is
  // last.
  EXPECT_EQ(marks_, (std::vector<std::pair<std::string, int>>{
                        {"earlier", 2}, {"itself", 2}, {"later", 2}, {"fresh", 2}}));
}

}  // namespace
}  // namespace engine::test
