#pragma once
// Fades the target to full opacity (255) over a duration.

#include "engine/actions/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);

  bool init(float duration);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};

}  // namespace engine
