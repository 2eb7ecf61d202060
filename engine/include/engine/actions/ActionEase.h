#pragma once
// The base of easings: runs an inner interval action over the same duration, but feeds it the
// progress through an easing curve. Subclasses give the curve in ease(t) (0 -> 0 and 1 -> 1).

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  bool init(ActionInterval* action);

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  ActionEase* clone() const override = 0;
  ActionEase* reverse() const override { return nullptr; }

  // The eased progress for progress t.
  virtual float ease(float t) const = 0;
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  ActionEase() = default;

  ActionInterval* inner_ = nullptr;  // retained
};

}  // namespace engine
