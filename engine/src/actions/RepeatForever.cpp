#include "engine/actions/RepeatForever.h"

#include <algorithm>

namespace engine {

namespace {
// More rounds than this in one frame means a tiny round and a huge frame; the rest waits.
constexpr int kMaxRoundsPerStep = 10000;
}  // namespace

RepeatForever* RepeatForever::create(ActionInterval* action) {
  return createAutoreleased<RepeatForever>(action);
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

bool RepeatForever::init(ActionInterval* action) {
  if (!action) return false;
  action->retain();
  inner_ = action;
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  Node* target = target_;
  if (!target) return;
  inner_->step(dt);
  for (int round = 0; inner_->isDone() && round < kMaxRoundsPerStep; ++round) {
    const double over =
        std::max(0.0, static_cast<double>(inner_->getElapsed()) - inner_->getDuration());
    inner_->stop();
    inner_->startWithTarget(target);
    if (inner_->getDuration() <= 0.f) break;  // a round of no length runs once per frame
    // The new round starts where the old one ended, inside this frame: its start-time steps
    // (a call at time 0) run now, and the period does not drift.
    inner_->step(static_cast<float>(over));
  }
}

void RepeatForever::stop() {
  inner_->stop();
  ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const {
  return RepeatForever::create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? RepeatForever::create(back) : nullptr;
}

}  // namespace engine
