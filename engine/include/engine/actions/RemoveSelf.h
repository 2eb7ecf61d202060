#pragma once
// Removes the target from its parent (with clean-up by default). Steps of an enclosing sequence
// that fall into the same frame still run after it.

#include "engine/actions/ActionInstant.h"

namespace engine {

class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);

  bool init(bool cleanup);
  void update(float t) override;
  RemoveSelf* clone() const override;
  RemoveSelf* reverse() const override { return clone(); }

 private:
  bool cleanup_ = true;
};

}  // namespace engine
