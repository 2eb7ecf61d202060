#pragma once
// Keeps label rasters across frames: a label is laid out and drawn with its fonts once, and
// drawn again only when something that changes its pixels changes (text, font, size, outline,
// colours, box, alignment). The least recently used rasters go first when the budget is full.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "Picture.h"

namespace engine {
class Label;
}

namespace engine::render {

class LabelCache {
 public:
  static LabelCache& instance();

  // The label's raster at its content size; null when it cannot be made.
  std::shared_ptr<Picture> raster(const Label& label);
  void clear();
  // Rasters drawn so far (for tests: an unchanged label must not add one).
  uint64_t rasterCount() const { return rasters_; }

 private:
  using Key = std::tuple<std::string, bool, std::string, float, int, uint32_t, uint32_t, float,
                         float, int, int, float, float>;
  struct Entry {
    std::shared_ptr<Picture> picture;
    size_t bytes = 0;  // as counted when it was made
    std::list<Key>::iterator use;
  };
  static Key keyOf(const Label& label);
  void trim();

  std::map<Key, Entry> entries_;
  std::list<Key> uses_;  // most recent first
  size_t bytes_ = 0;
  size_t budget_ = size_t{32} << 20;
  uint64_t rasters_ = 0;
};

}  // namespace engine::render
