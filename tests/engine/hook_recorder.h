#pragma once
// Nodes and scenes that write each lifecycle hook, with the scene running at that moment, into a
// shared journal, so suites can compare whole hook sequences against a table.

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine::test {

struct HookEntry {
  std::string who;
  std::string hook;
  std::string running;  // name of the running scene during the hook ("-" for none)
  bool operator==(const HookEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const HookEntry& e) {
  return os << e.who << "." << e.hook << "@" << e.running;
}

using Journal = std::vector<HookEntry>;

inline std::string runningName() {
  Scene* s = Director::getInstance()->getRunningScene();
  if (s == nullptr) return "-";
  return s->getName().empty() ? "?" : s->getName();
}

// Adds the journal writes to any node class.
template <typename Base>
class Recording : public Base {
 public:
  static Recording* make(const std::string& name, Journal* journal) {
    auto* n = new Recording();
    n->init();
    n->setName(name);
    n->journal_ = journal;
    n->autorelease();
    return n;
  }
  void onEnter() override {
    note("enter");
    Base::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    note("enterDone");
    Base::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    note("exitStart");
    Base::onExitTransitionDidStart();
  }
  void onExit() override {
    note("exit");
    Base::onExit();
  }
  void cleanup() override {
    note("cleanup");
    Base::cleanup();
  }

 private:
  void note(const char* hook) {
    if (journal_) journal_->push_back({this->getName(), hook, runningName()});
  }
  Journal* journal_ = nullptr;
};

using RecScene = Recording<Scene>;
using RecNode = Recording<Node>;

}  // namespace engine::test
