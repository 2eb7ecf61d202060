/*
 * Accepts just finite rates above zero, since easeOut() and some reverse() methods divide by the
 * rate.
 */
#include "engine/actions/EaseRateAction.h"

#include <cmath>

namespace engine {

bool EaseRateAction::init(ActionInterval* action, float rate) {
  if (!std::isfinite(rate) || rate <= 0.f) return false;
  if (!ActionEase::init(action)) return false;
  rate_ = rate;
  return true;
}

}  // namespace engine
