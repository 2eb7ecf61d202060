/*
 * Eases an action with bounceIn squeezed into the first half and bounceOut into the second.
 */
#include "engine/actions/EaseBounceInOut.h"

#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBounceInOut>(action);
}

float EaseBounceInOut::ease(float t) const {
  return tween::bounceInOut(t);
}

EaseBounceInOut* EaseBounceInOut::clone() const {
  return EaseBounceInOut::create(inner_->clone());
}

// The two halves mirror each other, so the reversed action keeps the curve.
ActionEase* EaseBounceInOut::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseBounceInOut::create(back) : nullptr;
}

}  // namespace engine
