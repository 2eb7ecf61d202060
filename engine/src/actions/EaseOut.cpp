/*
 * Eases an action by raising progress to the power 1 / rate_: with rate 2, t = 0.25 already gives
 * 0.5.
 */
#include "engine/actions/EaseOut.h"

#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  return createAutoreleased<EaseOut>(action, rate);
}

float EaseOut::ease(float t) const {
  return tween::easeOut(t, rate_);
}

EaseOut* EaseOut::clone() const {
  return EaseOut::create(inner_->clone(), rate_);
}

// Rate 2 becomes 0.5, which squares the progress.
ActionEase* EaseOut::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseOut::create(back, 1.f / rate_) : nullptr;
}

}  // namespace engine
