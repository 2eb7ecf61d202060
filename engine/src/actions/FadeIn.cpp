/*
 * Runs FadeTo with its end value fixed at 255; reversing it gives a FadeOut of the same duration.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
  return createAutoreleased<FadeIn>(duration);
}

bool FadeIn::init(float duration) {
  return FadeTo::init(duration, 255);
}

FadeIn* FadeIn::clone() const {
  return FadeIn::create(duration_);
}

FadeTo* FadeIn::reverse() const {
  return FadeOut::create(duration_);
}

}  // namespace engine
