#pragma once
// Runs actions one after another. Its duration is the sum of theirs; each frame's time is split
// across the steps it covers, so a step that ends inside a frame hands the rest of the frame to
// the next ones, and zero-duration steps (instants) run as soon as the time reaches them.
// Null entries in the list are skipped.

#include <type_traits>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Sequence : public ActionInterval {
 public:
  template <typename... Actions>
  requires(std::is_convertible_v<Actions, FiniteTimeAction*>&&...) static Sequence* create(
      Actions... actions) {
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

  Sequence() = default;
  ~Sequence() override;
  bool init(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Sequence* clone() const override;
  // The reversed steps in reverse order; null when one of them has no reverse.
  Sequence* reverse() const override;

  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

 private:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<double> starts_;              // start time of each step
  size_t current_ = 0;                      // the step now running (or next to start)
  bool currentStarted_ = false;
};

}  // namespace engine
