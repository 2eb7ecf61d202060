/*
 * Eases an action with a curve that overshoots 1 and then settles.
 */
#include "engine/actions/EaseBackOut.h"

#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBackOut>(action);
}

float EaseBackOut::ease(float t) const {
  return tween::backOut(t);
}

EaseBackOut* EaseBackOut::clone() const {
  return EaseBackOut::create(inner_->clone());
}

// Played backwards, the overshoot comes at the start, hence the back-in curve; null without an
// inner reverse.
ActionEase* EaseBackOut::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseBackIn::create(back) : nullptr;
}

}  // namespace engine
