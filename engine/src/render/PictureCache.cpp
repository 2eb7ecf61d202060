#include "PictureCache.h"

namespace engine::render {

PictureCache& PictureCache::instance() {
  // Never destroyed: textures may still be freed while the program ends.
  static auto* cache = new PictureCache();
  return *cache;
}

std::shared_ptr<Picture> PictureCache::find(const Key& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  Entry& e = it->second;
  uses_.splice(uses_.begin(), uses_, e.use);
  // The picture may have grown a padded copy since it was counted.
  const size_t now = e.picture->bytes();
  bytes_ = bytes_ - e.bytes + now;
  e.bytes = now;
  return e.picture;
}

std::shared_ptr<Picture> PictureCache::insert(const Key& key, std::shared_ptr<Picture> picture) {
  // Other versions of the same source are stale.
  for (auto it = entries_.lower_bound(Key{key.source, 0, 0});
       it != entries_.end() && it->first.source == key.source;) {
    auto next = std::next(it);
    if (it->first.version != key.version) erase(it);
    it = next;
  }
  auto found = entries_.find(key);
  if (found != entries_.end()) erase(found);
  uses_.push_front(key);
  Entry& e = entries_[key];
  e.picture = std::move(picture);
  e.bytes = e.picture->bytes();
  e.use = uses_.begin();
  bytes_ += e.bytes;
  trim(key);
  return e.picture;
}

void PictureCache::forget(uint64_t source) {
  for (auto it = entries_.lower_bound(Key{source, 0, 0});
       it != entries_.end() && it->first.source == source;) {
    auto next = std::next(it);
    erase(it);
    it = next;
  }
}

void PictureCache::clear() {
  entries_.clear();
  uses_.clear();
  bytes_ = 0;
}

void PictureCache::erase(Map::iterator it) {
  bytes_ -= it->second.bytes;
  uses_.erase(it->second.use);
  entries_.erase(it);
}

void PictureCache::trim(const Key& keep) {
  while (bytes_ > budget_ && !uses_.empty()) {
    const Key oldest = uses_.back();
    if (!(oldest < keep) && !(keep < oldest)) break;  // only the new one is left
    erase(entries_.find(oldest));
  }
}

}  // namespace engine::render
