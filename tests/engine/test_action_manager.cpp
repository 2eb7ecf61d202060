// The action manager's bookkeeping: stop hooks on every way an action can end, actions that
// remove themselves, their target or other nodes mid-step, and actions following their node's
// stage state.

#include <functional>
#include <ostream>
#include <tuple>

#include "test_action_fixture.h"

namespace engine::test {
namespace {

// Shared by the test bodies and the table lambdas, which capture nothing and can still use it
// because it is a compile-time constant.
constexpr int kTag = 42;

// Puts the probe inside another kind of action. The returned outer action is the one the node
// runs, while the probe's record shows whether a stop reaches the inner one.
struct Wrapper {
  const char* label;
  std::function<Action*(Probe*)> wrap;
};
// GoogleTest prints a parameter through this overload; without it a row holding a std::function
// would show up as raw bytes.
void PrintTo(const Wrapper& row, std::ostream* os) {
  *os << row.label;
}

// One way to end the action from outside. It gets both the node and the outer action, and each row
// uses what it needs.
struct Removal {
  const char* label;
  std::function<void(Node*, Action*)> remove;
};
void PrintTo(const Removal& row, std::ostream* os) {
  *os << row.label;
}

class EarlyStop : public ActionFixture,
                  public ::testing::WithParamInterface<std::tuple<Wrapper, Removal>> {};

// Checks each wrapper against each removal. The stop hook must have run by the time the removal
// call returns, not on a later frame, and later frames must neither update the probe nor stop it
// again.
TEST_P(EarlyStop, CallsTheStopHookOnceAndStepsNoMore) {
  const auto& [wrapper, removal] = GetParam();
  // The record lives in the fixture and not on the stack, so a stop hook that runs during teardown
  // still has somewhere to write.
  ProbeRecord& record = newRecord();
  Node* node = addNode();
  Action* action = node->runAction(wrapper.wrap(Probe::create(1.f, &record)));
  // The tag goes on the outer action, since that is the one the node knows and can find by tag.
  action->setTag(kTag);
  // Ten frames are about 0.17 s of the probe's 1 s, so it is under way in every wrapper, even
  // after the 0.05 s delay that comes first in the sequence row.
  step(10);
  ASSERT_EQ(record.starts, 1);
  ASSERT_EQ(record.stops, 0);
  removal.remove(node, action);
  EXPECT_EQ(record.stops, 1);
  // From here on only the record is read, because the removal may have destroyed the node and the
  // action.
  const size_t updates = record.updates.size();
  step(10);
  EXPECT_EQ(record.updates.size(), updates);
  EXPECT_EQ(record.stops, 1);
}

// Six wrappers times five removals give thirty tests. The spawn's delay of 2 s outlasts the probe,
// and the repeat is still in its first round when the removal comes.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, EarlyStop,
    ::testing::Combine(
        ::testing::Values(
            Wrapper{"bare", [](Probe* p) -> Action* { return p; }},
            Wrapper{
                "sequence",
                [](Probe* p) -> Action* { return Sequence::create(DelayTime::create(0.05f), p); }},
            Wrapper{"spawn",
                    [](Probe* p) -> Action* { return Spawn::create(p, DelayTime::create(2.f)); }},
            Wrapper{"repeat", [](Probe* p) -> Action* { return Repeat::create(p, 2); }},
            Wrapper{"forever", [](Probe* p) -> Action* { return RepeatForever::create(p); }},
            Wrapper{"eased", [](Probe* p) -> Action* { return EaseIn::create(p, 2.f); }}),
        ::testing::Values(
            Removal{"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
            Removal{"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
            Removal{"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(kTag); }},
            Removal{"removeFromParent", [](Node* n, Action*) { n->removeFromParent(); }},
            Removal{"directorReset", [](Node*, Action*) { Director::reset(); }})),
    [](const auto& info) {
      // Test names must be unique and may hold only letters, digits and underscores, so the two
      // labels are joined as in "sequence_stopAction".
      return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
    });

// 0.5 s is 30 steps, with one update in each. The last value must be exactly 1, not just close to
// it, and the values must rise on every step, so no progress is repeated.
TEST_F(ActionFixture, FinishingCallsStopOnceAfterTheLastUpdateAtOne) {
  ProbeRecord& record = newRecord();
  addNode()->runAction(Probe::create(0.5f, &record));
  step(29);
  EXPECT_EQ(record.stops, 0);
  step(1);
  EXPECT_EQ(record.stops, 1);
  ASSERT_EQ(record.updates.size(), 30u);
  EXPECT_EQ(record.updates.back(), 1.f);
  for (size_t i = 1; i < record.updates.size(); ++i) {
    EXPECT_GT(record.updates[i], record.updates[i - 1]);
  }
}

// The delay ends on frame 6, and the steps after it that take no time run in that same frame
// although the node has already left the scene. The sequence then ends at the next delay, so
// "later", due on frame 12, never runs.
TEST_F(ActionFixture, RemoveSelfLetsTheRestOfTheFrameRunOnALiveNode) {
  bool destroyed = false;
  ProbeRecord& parallel = newRecord();
  Node* node = WatchedNode::create(&destroyed);
  scene_->addChild(node);
  node->runAction(Probe::create(5.f, &parallel));
  bool aliveInCallback = false;
  bool detachedInCallback = false;
  node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                   CallFunc::create([&] {
                                     // The callback only stores what it sees, because the node is
                                     // gone by the time the test body can check.
                                     aliveInCallback = !destroyed;
                                     detachedInCallback = node->getParent() == nullptr;
                                   }),
                                   mark("same frame"), DelayTime::create(0.1f), mark("later")));
  step(5);
  EXPECT_EQ(scene_->getChildrenCount(), 1u);
  step();
  EXPECT_TRUE(aliveInCallback);
  EXPECT_TRUE(detachedInCallback);
  EXPECT_EQ(framesOf("same frame"), std::vector<int>{6});
  // Removing the node also stops its other action, long before that one's 5 s are over.
  EXPECT_EQ(parallel.stops, 1);
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  EXPECT_TRUE(destroyed);  // released once the frame's pool was drained
  step(10);
  EXPECT_TRUE(framesOf("later").empty());
}

// A way for a running sequence to stop itself from one of its own callbacks.
struct SelfStopRow {
  const char* label;
  std::function<void(Node*, Action*)> stopFromCallback;
  bool stopsOthers;  // the node's other actions end too
};
void PrintTo(const SelfStopRow& row, std::ostream* os) {
  *os << row.label;
}

class StopFromCallback : public ActionFixture, public ::testing::WithParamInterface<SelfStopRow> {};

// A stop from inside the callback does not cut the current frame short: the next instant step
// still runs on frame 6. The sequence is no longer found by its tag after that frame, and the
// second delay never completes.
TEST_P(StopFromCallback, EndsTheSequenceAndStopsTheOthers) {
  ProbeRecord& parallel = newRecord();
  Node* node = addNode();
  node->runAction(Probe::create(5.f, &parallel));
  // Declared before it is assigned because the callback captures it by reference; the value is in
  // place well before the callback runs on frame 6.
  Action* sequence = nullptr;
  sequence = node->runAction(
      Sequence::create(DelayTime::create(0.1f),
                       CallFunc::create([&] { GetParam().stopFromCallback(node, sequence); }),
                       mark("same frame"), DelayTime::create(0.1f), mark("later")));
  sequence->setTag(kTag);
  step(6);
  EXPECT_EQ(framesOf("same frame"), std::vector<int>{6});
  EXPECT_EQ(node->getActionByTag(kTag), nullptr);
  step(10);
  EXPECT_TRUE(framesOf("later").empty());
  // The parallel probe lasts 300 frames, so at frame 16 it is still running unless the row's call
  // stopped it too.
  EXPECT_EQ(node->getNumberOfRunningActions(), GetParam().stopsOthers ? 0u : 1u);
  EXPECT_EQ(parallel.stops, GetParam().stopsOthers ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopFromCallback,
    ::testing::Values(
        SelfStopRow{"stopAll", [](Node* n, Action*) { n->stopAllActions(); }, true},
        SelfStopRow{"stopAction", [](Node* n, Action* a) { n->stopAction(a); }, false},
        SelfStopRow{"byTag", [](Node* n, Action*) { n->stopActionByTag(kTag); }, false},
        SelfStopRow{"cleanup", [](Node* n, Action*) { n->cleanup(); }, true}),
    [](const auto& info) { return std::string(info.param.label); });

struct DestroyOrderRow {
  const char* label;
  bool victimFirst;  // the victim's actions were added before the remover's
};
void PrintTo(const DestroyOrderRow& row, std::ostream* os) {
  *os << row.label;
}

class RemoveOtherNode : public ActionFixture,
                        public ::testing::WithParamInterface<DestroyOrderRow> {};

// A callback on one node removes another node while the manager is stepping both. Nodes are
// stepped in the order in which they got their actions, so the victim may come before or after the
// remover.
TEST_P(RemoveOtherNode, StopsAndFreesItWithoutSteppingItAgain) {
  bool destroyed = false;
  ProbeRecord& victimRecord = newRecord();
  Node* victim = WatchedNode::create(&destroyed);
  scene_->addChild(victim);
  Node* remover = addNode();
  // Kept in a lambda so that the same start can be placed before or after the remover's.
  auto startVictim = [&] { victim->runAction(Probe::create(5.f, &victimRecord)); };
  if (GetParam().victimFirst) startVictim();
  remover->runAction(Sequence::create(DelayTime::create(0.1f),
                                      CallFunc::create([&] { victim->removeFromParent(); })));
  if (!GetParam().victimFirst) startVictim();
  step(6);
  EXPECT_EQ(victimRecord.stops, 1);
  // The removal happens on frame 6. A victim stepped first has already had its sixth update by
  // then, while one stepped second loses it and stays at five.
  EXPECT_EQ(victimRecord.updates.size(), GetParam().victimFirst ? 6u : 5u);
  EXPECT_TRUE(destroyed);
  // A few more frames run with the victim gone, so the manager has to step on without it.
  step(3);
}

INSTANTIATE_TEST_SUITE_P(Orders, RemoveOtherNode,
                         ::testing::Values(DestroyOrderRow{"victimFirst", true},
                                           DestroyOrderRow{"removerFirst", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Actions given to a node outside the running scene are held, not dropped, and their time starts
// at entry: the move covers 10 of its 60 points in ten frames, and the call runs on frame 11.
TEST_F(ActionFixture, ActionsWaitUntilTheNodeEnters) {
  Node* node = Node::create();
  node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
  node->runAction(mark("call"));
  step(10);
  EXPECT_EQ(node->getPosition(), Vec2::ZERO);
  EXPECT_TRUE(marks_.empty());
  scene_->addChild(node);
  step(10);
  EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
  EXPECT_EQ(framesOf("call"), std::vector<int>{11});
}

// The move covers one point per frame, so the position counts the frames in which it ran: 10
// before the exit, none while away and 10 more after the return.
TEST_F(ActionFixture, ExitPausesAndReentryResumes) {
  ProbeRecord& record = newRecord();
  Node* node = addNode();
  node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
  node->runAction(Probe::create(1.f, &record));
  step(10);
  node->retain();
  // Passing false skips the cleanup that would end the actions, so they are only paused.
  node->removeFromParentAndCleanup(false);
  step(10);
  EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  EXPECT_EQ(record.stops, 0);
  scene_->addChild(node);
  node->release();
  step(10);
  EXPECT_NEAR(node->getPositionX(), 20.f, 1e-3);
  EXPECT_EQ(record.updates.size(), 20u);
}

TEST_F(ActionFixture, TagsFindAndRemoveTheRightActions) {
  Node* node = addNode();
  Action* first = node->runAction(DelayTime::create(1.f));
  Action* second = node->runAction(DelayTime::create(1.f));
  Action* other = node->runAction(DelayTime::create(1.f));
  first->setTag(1);
  second->setTag(1);
  other->setTag(2);
  EXPECT_EQ(node->getActionByTag(1), first);
  EXPECT_EQ(node->getActionByTag(3), nullptr);
  // Stops just the first action with this tag, which leaves `second` to be found next;
  // stopAllActionsByTag below takes every match.
  node->stopActionByTag(1);
  EXPECT_EQ(node->getActionByTag(1), second);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  node->runAction(DelayTime::create(1.f))->setTag(1);
  node->stopAllActionsByTag(1);
  EXPECT_EQ(node->getActionByTag(1), nullptr);
  EXPECT_EQ(node->getActionByTag(2), other);
}

struct KeptRow {
  const char* label;
  // A fresh action per test, since the test retains and runs it itself.
  std::function<Action*()> make;  // moves the node 10 points right in 0.1 s
};

void PrintTo(const KeptRow& row, std::ostream* os) {
  *os << row.label;
}

class KeptAction : public ActionFixture, public ::testing::WithParamInterface<KeptRow> {};

// The second run must start from where the node now stands, at 10, and take its full time again to
// reach 20.
TEST_P(KeptAction, RunsAgainFromTheStart) {
  Node* node = addNode();
  Action* kept = GetParam().make();
  kept->retain();
  node->runAction(kept);
  step(6);
  EXPECT_NEAR(node->getPositionX(), 10.f, 1e-4) << GetParam().label;
  ASSERT_EQ(node->getNumberOfRunningActions(), 0u);
  node->runAction(kept);
  step(3);
  // Halfway through, a plain move is at 15 and an eased one is elsewhere, so the bounds are wide.
  // They still catch a rerun that does not move or that jumps straight to its end.
  EXPECT_GT(node->getPositionX(), 10.5f) << GetParam().label;
  EXPECT_LT(node->getPositionX(), 19.5f) << GetParam().label;
  step(3);
  EXPECT_NEAR(node->getPositionX(), 20.f, 1e-4) << GetParam().label;
  kept->release();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KeptAction,
    ::testing::Values(
        KeptRow{"MoveBy", [] { return MoveBy::create(0.1f, Vec2(10, 0)); }},
        KeptRow{"Sequence",
                [] {
                  return Sequence::create(MoveBy::create(0.05f, Vec2(5, 0)),
                                          MoveBy::create(0.05f, Vec2(5, 0)));
                }},
        KeptRow{"Spawn",
                [] {
                  // Both moves act on the same node in the same frames and their offsets add up, 4
                  // + 6 = 10, instead of one overwriting the other.
                  return Spawn::create(MoveBy::create(0.1f, Vec2(4, 0)),
                                       MoveBy::create(0.1f, Vec2(6, 0)));
                }},
        KeptRow{"Repeat", [] { return Repeat::create(MoveBy::create(0.05f, Vec2(5, 0)), 2); }},
        KeptRow{"EaseIn", [] { return EaseIn::create(MoveBy::create(0.1f, Vec2(10, 0)), 2.f); }}),
    [](const auto& info) { return std::string(info.param.label); });

// The node never joins a scene, so no parent holds it. Stopping its actions gives up the last hold
// on it, but the release takes effect only when the next step runs.
TEST_F(ActionFixture, ANodeKeptOnlyByItsActionsLivesToTheEndOfTheFrame) {
  bool destroyed = false;
  Node* node = WatchedNode::create(&destroyed);
  node->runAction(DelayTime::create(1.f));
  step();  // the pool let go of the node; its action still holds it
  ASSERT_FALSE(destroyed);
  node->stopAllActions();
  EXPECT_FALSE(destroyed);  // still usable by the caller in this frame
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  step();
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace engine::test
