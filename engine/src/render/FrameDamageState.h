#pragma once
// The inside of FrameDamage, shared with the renderer: the last frame's record, what it was
// drawn for, a scratch picture of the target's size for drawing that cairo cannot clip
// without changing its pixels, and the stencil masks the last frame made.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "FrameRecord.h"
#include "engine/base/Types.h"
#include "engine/render/FrameDamage.h"

namespace engine {

struct FrameDamage::State {
  bool valid = false;
  uint64_t surfaceId = 0;
  uint64_t surfaceVersion = 0;
  int width = 0;
  int height = 0;
  const void* scene = nullptr;  // a key only
  Color4B background;
  render::FrameRecord last;
  std::vector<Box> boxes;
  bool whole = false;
  std::shared_ptr<cairo_surface_t> scratch;
  // Stencil masks of the target's size made for the last frame, by their clips' signatures.
  std::unordered_map<uint64_t, std::shared_ptr<cairo_surface_t>> masks;
};

}  // namespace engine
