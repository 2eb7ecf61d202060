/*
 * Eases an action by raising progress to the power rate_: with rate 2, half the time covers a
 * quarter of the way.
 */
#include "engine/actions/EaseIn.h"

#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
  return createAutoreleased<EaseIn>(action, rate);
}

float EaseIn::ease(float t) const {
  return tween::easeIn(t, rate_);
}

EaseIn* EaseIn::clone() const {
  return EaseIn::create(inner_->clone(), rate_);
}

// Rate 2 becomes 0.5.
ActionEase* EaseIn::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseIn::create(back, 1.f / rate_) : nullptr;
}

}  // namespace engine
