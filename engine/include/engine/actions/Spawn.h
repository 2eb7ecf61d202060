#pragma once
// Runs actions together. Its duration is the longest of theirs; each one ends, with its stop
// hook, when its own duration is over. Null entries in the list are skipped.

#include <type_traits>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Spawn : public ActionInterval {
 public:
  template <typename... Actions>
  requires(std::is_convertible_v<Actions, FiniteTimeAction*>&&...) static Spawn* create(
      Actions... actions) {
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

  Spawn() = default;
  ~Spawn() override;
  bool init(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Spawn* clone() const override;
  // Each action reversed, together; null when one of them has no reverse.
  Spawn* reverse() const override;

 private:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<bool> finished_;
};

}  // namespace engine
