#pragma once
// Per-pixel GL-style blending of premultiplied pixels, for the blend-factor pairs that no cairo
// operator expresses exactly. Channels are 0..1 floats in the order r, g, b, a.

#include <cstdint>

#include "engine/base/Types.h"

namespace engine::render {

class PixelBlend {
 public:
  explicit PixelBlend(const BlendFunc& blend) : blend_(blend) {}

  // out = src * srcFactor + dst * dstFactor, each channel clamped to 0..1, the same factors for
  // colour and alpha as glBlendFunc uses.
  void apply(const float src[4], const float dst[4], float out[4]) const;

  // Packs and unpacks cairo's native ARGB32 word.
  static void unpack(uint32_t argb, float out[4]);
  static uint32_t pack(const float in[4]);

  // Whether a factor reads the destination pixel; when none does and the source is one colour,
  // every channel's result depends on that channel's old value alone.
  bool readsDestination() const;

 private:
  static float factor(uint32_t f, int channel, const float src[4], const float dst[4]);

  BlendFunc blend_;
};

}  // namespace engine::render
