#pragma once
// The easing curves as plain functions of progress t; each maps 0 to 0 and 1 to 1 exactly.

namespace engine::tween {

float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);

}  // namespace engine::tween
