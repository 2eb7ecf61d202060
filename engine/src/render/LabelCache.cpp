/*
 * Finds a label's raster by a key made from its text, style and sizes, and has LabelRenderer draw
 * it on a miss. entries_ holds the rasters and uses_ the same keys in order of use; each entry
 * keeps an iterator to its place in that list, so both must change together.
 */
#include "LabelCache.h"

#include "LabelRenderer.h"
#include "PictureCache.h"
#include "engine/scene/Label.h"

namespace engine::render {

namespace {
uint32_t packed(const Color4B& c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
}
}  // namespace

LabelCache& LabelCache::instance() {
  static auto* cache = new LabelCache();
  return *cache;
}

LabelCache::Key LabelCache::keyOf(const Label& label) {
  const Size box = label.getDimensions();
  const Size content = label.getContentSize();
  // A disabled outline counts as size 0 and colour 0, so changing its unused colour still finds
  // the same raster.
  return {label.getString(),
          label.isTTF(),
          label.getFontName(),
          label.getFontSize(),
          label.isOutlineEnabled() ? label.getOutlineSize() : 0,
          packed(label.getTextColor()),
          label.isOutlineEnabled() ? packed(label.getOutlineColor()) : 0u,
          box.width,
          box.height,
          static_cast<int>(label.getHorizontalAlignment()),
          static_cast<int>(label.getVerticalAlignment()),
          content.width,
          content.height};
}

std::shared_ptr<Picture> LabelCache::raster(const Label& label) {
  Key key = keyOf(label);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // splice() relinks the node without copying it, so the iterator stored in the entry stays
    // valid.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.picture;
  }
  std::shared_ptr<Picture> picture = LabelRenderer::render(label);
  ++rasters_;
  // A failure is counted but not cached, so the next call tries again.
  if (!picture) return nullptr;
  // The list copies the key before the next line moves it into the map.
  uses_.push_front(key);
  entries_[std::move(key)] = {picture, picture->bytes(), uses_.begin()};
  bytes_ += picture->bytes();
  trim();
  return picture;
}

void LabelCache::trim() {
  // The newest raster always stays, however large.
  while (bytes_ > budget_ && uses_.size() > 1) {
    auto it = entries_.find(uses_.back());
    bytes_ -= it->second.bytes;
    PictureCache::instance().forget(it->second.picture->id());  // its tinted copies
    entries_.erase(it);
    uses_.pop_back();
  }
}

void LabelCache::clear() {
  for (auto& [key, entry] : entries_) PictureCache::instance().forget(entry.picture->id());
  entries_.clear();
  uses_.clear();
  bytes_ = 0;
}

}  // namespace engine::render
