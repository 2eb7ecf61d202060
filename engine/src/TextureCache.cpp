/*
 * Shares textures by key, so a picture that is already in the map is not loaded from its file
 * again. Pictures from files are keyed by their resolved full path, and pictures made in memory by
 * the caller's key. The map owns one reference to each texture, the one that comes with new. The
 * pointers handed out carry no extra reference, so a caller that needs a texture beyond its
 * removal from the cache must retain it.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
  static TextureCache instance;
  return &instance;
}

std::string TextureCache::keyFor(const std::string& path) const {
  return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) {
    log("TextureCache: cannot load a picture without a file name");
    return nullptr;
  }
  std::string key = keyFor(path);
  // An empty key means the path could not be resolved, so there is nothing to look up and the load
  // below tries the path as given.
  if (!key.empty()) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
  }
  Image image;
  // The image names the file and the reason in its own log line.
  if (!image.initWithImageFile(key.empty() ? path : key)) {
    log("TextureCache: no texture for \"%s\"", path.c_str());
    return nullptr;
  }
  auto* texture = new Texture2D();
  texture->initWithImage(image);
  texture->setPath(key);
  textures_[key] = texture;
  return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
  if (image.isEmpty() || key.empty()) return nullptr;
  auto* texture = new Texture2D();
  texture->initWithImage(image);
  texture->setPath(key);
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    // Drops just the cache's reference to the replaced texture; whoever retained it keeps it alive
    // and goes on drawing the old picture.
    it->second->release();
    it->second = texture;
  } else {
    textures_[key] = texture;
  }
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  // The key is tried as it stands first, which finds pictures added under a caller's key, and
  // after that as a file name to resolve.
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  std::string full = keyFor(key);
  if (full.empty()) return nullptr;
  it = textures_.find(full);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference, so nobody else holds the texture.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  std::map<std::string, Texture2D*> dropped;
  // The map is emptied before the first release, so no entry can be found while its texture is
  // going away.
  dropped.swap(textures_);
  for (auto& entry : dropped) entry.second->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (texture == nullptr) return;
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == texture) {
      // The pointer is compared but not dereferenced until it is found here, and the search ends
      // at the first match.
      textures_.erase(it);
      texture->release();
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  Texture2D* texture = getTextureForKey(key);
  removeTexture(texture);
}

std::vector<std::string> TextureCache::getKeys() const {
  std::vector<std::string> keys;
  keys.reserve(textures_.size());
  for (const auto& entry : textures_) keys.push_back(entry.first);
  return keys;
}

}  // namespace engine
