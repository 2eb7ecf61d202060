#include "engine/textures/TextureCache.h"

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "render/PictureCache.h"
#include "render/SaveWorker.h"

namespace engine {

namespace {
// A texture that leaves the cache takes the renderer's converted copies of it along; a sprite
// that still shows it has them made again.
void leaves(const Texture2D* texture) {
  render::PictureCache::instance().forget(texture->getUniqueId());
}
}  // namespace

TextureCache* TextureCache::getInstance() {
  static TextureCache instance;
  return &instance;
}

std::string TextureCache::keyFor(const std::string& path) const {
  return FileUtils::getInstance()->fullPathForFilename(path);
}

TextureCache::FileStamp TextureCache::stampOf(const std::string& fullPath) {
  struct stat st {};
  if (::stat(fullPath.c_str(), &st) != 0) return {};
  // Seconds and nanoseconds are joined into one number, so 1.5 seconds is 1500000000. The size
  // also helps to spot a change when the times are equal.
  return {true, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<int64_t>(st.st_size)};
}

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) {
    log("TextureCache: cannot load a picture without a file name");
    return nullptr;
  }
  // A picture a render target is still saving under this name is looked at once it is written.
  render::SaveWorker::instance().waitForFile(path);
  std::string key = keyFor(path);
  FileStamp stamp = key.empty() ? FileStamp{} : stampOf(key);
  if (!key.empty()) {
    auto it = textures_.find(key);
    if (it != textures_.end()) {
      auto st = stamps_.find(key);
      if (st == stamps_.end() || !st->second.fromFile || st->second == stamp) return it->second;
      // Rewritten on disk: forget the old picture and decode the new one below.
      removeTextureForKey(key);
    }
  }
  Image image;
  // The image names the file and the reason in its own log line.
  if (!image.initWithImageFile(key.empty() ? path : key)) {
    log("TextureCache: no texture for \"%s\"", path.c_str());
    return nullptr;
  }
  auto* texture = new Texture2D();
  // The decoded pixels move into the texture: a picture is never held twice.
  texture->initWithImage(std::move(image));
  texture->setPath(key);
  textures_[key] = texture;
  stamps_[key] = stamp;
  return texture;
}

// Always makes a new texture. One already under the key loses the cache's reference, but lives on
// while others hold it.
Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
  if (image.isEmpty() || key.empty()) return nullptr;
  auto* texture = new Texture2D();
  texture->initWithImage(image);
  texture->setPath(key);
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    leaves(it->second);
    it->second->release();
    it->second = texture;
  } else {
    textures_[key] = texture;
  }
  // An empty stamp keeps a file of the same name from replacing this texture.
  stamps_[key] = FileStamp{};
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  // The key is tried literally first, for names given by callers, and only then as a file path.
  if (it != textures_.end()) return it->second;
  std::string full = keyFor(key);
  if (full.empty()) return nullptr;
  it = textures_.find(full);
  return it == textures_.end() ? nullptr : it->second;
}

bool TextureCache::contains(const Texture2D* texture) const {
  for (const auto& entry : textures_) {
    if (entry.second == texture) return true;
  }
  return false;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference, so nobody else holds the texture.
    if (it->second->getReferenceCount() == 1) {
      leaves(it->second);
      it->second->release();
      stamps_.erase(it->first);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  std::map<std::string, Texture2D*> dropped;
  dropped.swap(textures_);
  stamps_.clear();
  for (auto& entry : dropped) {
    leaves(entry.second);
    entry.second->release();
  }
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (texture == nullptr) return;
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == texture) {
      leaves(texture);
      // The stamp goes first, because its key is read through the iterator that the next line
      // invalidates.
      stamps_.erase(it->first);
      textures_.erase(it);
      texture->release();
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  Texture2D* texture = getTextureForKey(key);
  // An unknown key yields null, which removeTexture ignores.
  removeTexture(texture);
}

std::vector<std::string> TextureCache::getKeys() const {
  std::vector<std::string> keys;
  keys.reserve(textures_.size());
  for (const auto& entry : textures_) keys.push_back(entry.first);
  return keys;
}

}  // namespace engine
