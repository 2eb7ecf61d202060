#pragma once
// The inside of FrameDamage, shared with the renderer: the last frame's record, what it was
// drawn for, and a scratch picture of the target's size for drawing that cairo cannot clip
// without changing its pixels.

#include <cairo.h>

#include <memory>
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
};

}  // namespace engine
