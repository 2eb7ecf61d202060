/*
 * Eases both ends of an action: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
 */
#include "engine/actions/EaseInOut.h"

#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
  return createAutoreleased<EaseInOut>(action, rate);
}

float EaseInOut::ease(float t) const {
  return tween::easeInOut(t, rate_);
}

EaseInOut* EaseInOut::clone() const {
  return EaseInOut::create(inner_->clone(), rate_);
}

// The curve is symmetric, so the rate stays the same.
ActionEase* EaseInOut::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseInOut::create(back, rate_) : nullptr;
}

}  // namespace engine
