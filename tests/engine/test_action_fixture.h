#pragma once
// Shared set-up of the action suites: the engine harness (fresh director per test) running an
// empty scene, a frame counter on the fixed 1/60 s step, and a probe action that records its
// hooks.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace engine::test {

// What a Probe saw, kept outside the action so it can be read after the action is gone.
struct ProbeRecord {
  int starts = 0;
  int stops = 0;
  std::vector<float> updates;
};

// An action of the kind the app writes itself: every hook overridden, nothing else.
class Probe : public ActionInterval {
 public:
  static Probe* create(float duration, ProbeRecord* record) {
    return createAutoreleased<Probe>(duration, record);
  }
  bool init(float duration, ProbeRecord* record) {
    if (!initWithDuration(duration)) return false;
    record_ = record;
    return true;
  }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    ++record_->starts;
  }
  void update(float t) override { record_->updates.push_back(t); }
  void stop() override {
    ++record_->stops;
    ActionInterval::stop();
  }
  Probe* clone() const override { return create(duration_, record_); }
  Probe* reverse() const override { return create(duration_, record_); }

 private:
  ProbeRecord* record_ = nullptr;
};

// A node that says when it is destroyed.
class WatchedNode : public Node {
 public:
  static WatchedNode* create(bool* destroyed) {
    auto* node = createAutoreleased<WatchedNode>();
    node->destroyed_ = destroyed;
    return node;
  }
  ~WatchedNode() override {
    if (destroyed_) *destroyed_ = true;
  }

 private:
  bool* destroyed_ = nullptr;
};

class ActionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    director_ = Director::getInstance();
    director_->setAnimationInterval(1.0 / 60.0);
    scene_ = Scene::create();
    harness_.runScene(scene_);
  }

  // Runs `n` whole frames of the director (a fresh one if a test reset it).
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      harness_.step();
    }
  }
  Node* addNode(const Vec2& position = Vec2::ZERO) {
    Node* node = Node::create();
    node->setPosition(position);
    scene_->addChild(node);
    return node;
  }
  // A record that lives as long as the fixture: stop hooks still write to it when the director
  // is torn down after the test body.
  ProbeRecord& newRecord() { return records_.emplace_back(); }
  // A call step that writes down the frame it ran in.
  CallFunc* mark(const std::string& name) {
    return CallFunc::create([this, name] { marks_.emplace_back(name, frame_); });
  }
  std::vector<int> framesOf(const std::string& name) const {
    std::vector<int> frames;
    for (const auto& [n, f] : marks_) {
      if (n == name) frames.push_back(f);
    }
    return frames;
  }

  // Declared before the harness, so they outlive the director's teardown and the stop hooks
  // it runs.
  std::vector<std::pair<std::string, int>> marks_;
  std::deque<ProbeRecord> records_;
  engine::testing::Harness harness_;
  Director* director_ = nullptr;
  Scene* scene_ = nullptr;
  int frame_ = 0;  // the frame being run (1 for the first step)
};

}  // namespace engine::test
