#pragma once
// Fades the target to transparent (opacity 0) over a duration.

#include "engine/actions/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);

  bool init(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

}  // namespace engine
