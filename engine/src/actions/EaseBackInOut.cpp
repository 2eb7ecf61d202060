/*
 * Eases an action with a curve that dips below 0 early and passes 1 late.
 */
#include "engine/actions/EaseBackInOut.h"

#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBackInOut>(action);
}

float EaseBackInOut::ease(float t) const {
  return tween::backInOut(t);
}

EaseBackInOut* EaseBackInOut::clone() const {
  return EaseBackInOut::create(inner_->clone());
}

// The curve is its own mirror image, so the reversed action keeps it.
ActionEase* EaseBackInOut::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseBackInOut::create(back) : nullptr;
}

}  // namespace engine
