#pragma once
// Rules that the content of every story page shares: the uniform integer draw of the page
// content, the random mascot voice and the float range draw of the shake.

namespace page_content {

// An int from lo to hi, both included, from a fresh UniformDraw run of its own.
int uniformDraw(int lo, int hi);
// min + (max - min) x rand() / 2^31: from min up to, not including, max.
float fgRangeRand(float min, float max);
// Plays "snd/voice/vumbo_<1..6>.mp3" once.
void mascotVoice();
// The drawing's tag on the bodies of pages 1, 7 and 12.
constexpr int kDrawingBodyTag = 100;

}  // namespace page_content
