/*
 * Eases an action with a curve that first pulls back below 0.
 */
#include "engine/actions/EaseBackIn.h"

#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
  return createAutoreleased<EaseBackIn>(action);
}

float EaseBackIn::ease(float t) const {
  return tween::backIn(t);
}

EaseBackIn* EaseBackIn::clone() const {
  return EaseBackIn::create(inner_->clone());
}

// Played backwards, the pull-back comes at the end, hence the back-out curve; null if the inner
// action has no reverse.
ActionEase* EaseBackIn::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseBackOut::create(back) : nullptr;
}

}  // namespace engine
