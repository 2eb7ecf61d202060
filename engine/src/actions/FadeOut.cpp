/*
 * Runs FadeTo down to a fixed 0; its reverse is a FadeIn to 255, whatever value the fade started
 * from.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
  return createAutoreleased<FadeOut>(duration);
}

bool FadeOut::init(float duration) {
  return FadeTo::init(duration, 0);
}

FadeOut* FadeOut::clone() const {
  return FadeOut::create(duration_);
}

FadeTo* FadeOut::reverse() const {
  return FadeIn::create(duration_);
}

}  // namespace engine
