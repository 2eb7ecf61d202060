#include "engine/actions/EaseFunctions.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

namespace {
// How far the back curves pull back (about 10 % of the distance).
constexpr float kBackOvershoot = 1.70158f;

// Endpoints pinned: the last step of an eased action must land on its end value exactly.
float pinned(float t, float value) {
  if (t <= 0.f) return t == 0.f ? 0.f : value;
  if (t >= 1.f) return t == 1.f ? 1.f : value;
  return value;
}
}  // namespace

float easeIn(float t, float rate) {
  // A power of a negative progress is not a number; rate curves stay inside 0..1.
  const float c = std::clamp(t, 0.f, 1.f);
  return pinned(c, std::pow(c, rate));
}

float easeOut(float t, float rate) {
  const float c = std::clamp(t, 0.f, 1.f);
  return pinned(c, std::pow(c, 1.f / rate));
}

float easeInOut(float t, float rate) {
  const float c = std::clamp(t, 0.f, 1.f) * 2.f;
  float v = c < 1.f ? 0.5f * std::pow(c, rate) : 1.f - 0.5f * std::pow(2.f - c, rate);
  return pinned(c / 2.f, v);
}

float bounceOut(float t) {
  float v;
  if (t < 1.f / 2.75f) {
    v = 7.5625f * t * t;
  } else if (t < 2.f / 2.75f) {
    float u = t - 1.5f / 2.75f;
    v = 7.5625f * u * u + 0.75f;
  } else if (t < 2.5f / 2.75f) {
    float u = t - 2.25f / 2.75f;
    v = 7.5625f * u * u + 0.9375f;
  } else {
    float u = t - 2.625f / 2.75f;
    v = 7.5625f * u * u + 0.984375f;
  }
  return pinned(t, v);
}

float bounceIn(float t) {
  return pinned(t, 1.f - bounceOut(1.f - t));
}

float bounceInOut(float t) {
  float v = t < 0.5f ? 0.5f * bounceIn(t * 2.f) : 0.5f * bounceOut(t * 2.f - 1.f) + 0.5f;
  return pinned(t, v);
}

float backIn(float t) {
  return pinned(t, t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot));
}

float backOut(float t) {
  float u = t - 1.f;
  return pinned(t, u * u * ((kBackOvershoot + 1.f) * u + kBackOvershoot) + 1.f);
}

float backInOut(float t) {
  const float s = kBackOvershoot * 1.525f;
  float u = t * 2.f;
  float v;
  if (u < 1.f) {
    v = 0.5f * (u * u * ((s + 1.f) * u - s));
  } else {
    u -= 2.f;
    v = 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
  }
  return pinned(t, v);
}

}  // namespace engine::tween
