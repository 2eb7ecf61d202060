#pragma once
// Keeps the pictures the renderer makes from textures and render targets (converted to cairo's
// layout, tinted, faded) across frames and drawing sessions, so an unchanged picture is made
// once. An entry goes when its source changes (a new version), when its source leaves (a
// texture freed or dropped from the texture cache), or when the memory budget needs the room,
// least recently used first. Main thread only; pictures in use stay alive through their owners.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "Picture.h"

namespace engine::render {

class PictureCache {
 public:
  struct Key {
    uint64_t source = 0;   // the texture's, surface's or picture's unique id
    uint64_t version = 0;  // of the source's pixels
    uint32_t color = 0;    // tint and opacity baked in, as RGBA
    bool operator<(const Key& o) const {
      if (source != o.source) return source < o.source;
      if (version != o.version) return version < o.version;
      return color < o.color;
    }
  };

  static PictureCache& instance();

  // The cached picture, or null; a hit counts as a use.
  std::shared_ptr<Picture> find(const Key& key);
  // Caches `picture` under `key`, dropping the source's pictures of other versions, and returns
  // it. Older entries may be dropped to stay within the budget; this one stays.
  std::shared_ptr<Picture> insert(const Key& key, std::shared_ptr<Picture> picture);
  // Drops every picture made from `source`.
  void forget(uint64_t source);
  void clear();

  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }
  void setBudget(size_t bytes) { budget_ = bytes; }

 private:
  struct Entry {
    std::shared_ptr<Picture> picture;
    size_t bytes = 0;
    std::list<Key>::iterator use;
  };
  using Map = std::map<Key, Entry>;
  void erase(Map::iterator it);
  void trim(const Key& keep);

  Map entries_;
  std::list<Key> uses_;  // most recent first
  size_t bytes_ = 0;
  // Story pages show a handful of full-screen pictures; this holds them with room to spare.
  size_t budget_ = size_t{160} << 20;
};

}  // namespace engine::render
