/*
 * Eases an action with growing hops away from the start before the final run to the end.
 */
#include "engine/actions/EaseBounceIn.h"

#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
  return createAutoreleased<EaseBounceIn>(action);
}

float EaseBounceIn::ease(float t) const {
  return tween::bounceIn(t);
}

EaseBounceIn* EaseBounceIn::clone() const {
  return EaseBounceIn::create(inner_->clone());
}

// Played backwards, the hops come last, hence the bounce-out curve.
ActionEase* EaseBounceIn::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseBounceOut::create(back) : nullptr;
}

}  // namespace engine
