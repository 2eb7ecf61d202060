/*
 * Eases an action that reaches its end at about t = 0.36, then falls back to 0.75, 0.94 and 0.98
 * between touches.
 */
#include "engine/actions/EaseBounceOut.h"

#include "engine/actions/EaseBounceIn.h"
#include "engine/actions/EaseFunctions.h"

namespace engine {

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBounceOut>(action);
}

float EaseBounceOut::ease(float t) const {
  return tween::bounceOut(t);
}

EaseBounceOut* EaseBounceOut::clone() const {
  return EaseBounceOut::create(inner_->clone());
}

// Played backwards, the bounces come first.
ActionEase* EaseBounceOut::reverse() const {
  ActionInterval* back = inner_->reverse();
  return back ? EaseBounceIn::create(back) : nullptr;
}

}  // namespace engine
