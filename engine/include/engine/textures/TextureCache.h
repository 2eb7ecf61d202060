#pragma once
// Keeps one texture per picture file, keyed by its full path, so sprites of the same picture share
// it. The cache holds one reference to every texture in it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
 public:
  static TextureCache* getInstance();

  // The texture of a picture file (relative names through the resource search paths): the cached
  // one, else a newly decoded one. Null and a log line when the file is missing, empty or does
  // not decode. The cache keeps its own reference; callers retain what they keep.
  // A file written again since it was cached (another size or modification time, as when a
  // snapshot reuses a name) is decoded again, so nobody is shown the old picture; textures
  // already handed out keep their pixels.
  Texture2D* addImage(const std::string& path);
  // Adds (or replaces) the texture made from `image` under `key`, as render targets do.
  Texture2D* addImage(const Image& image, const std::string& key);
  // The cached texture for a key (a full path, or a relative name that resolves to one), or null.
  Texture2D* getTextureForKey(const std::string& key) const;
  // Whether the cache holds a reference to this texture.
  bool contains(const Texture2D* texture) const;

  // Drops every texture that only the cache still holds (reference count 1).
  void removeUnusedTextures();
  // Drops the cache's reference to every texture; textures in use live on with their users.
  void removeAllTextures();
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);

  size_t getTextureCount() const { return textures_.size(); }
  // The keys in the cache, sorted.
  std::vector<std::string> getKeys() const;

  // Fresh state for a test: the same as removeAllTextures().
  void resetAll() { removeAllTextures(); }

 private:
  // When and how large the file was when it was decoded; render-target entries have none.
  struct FileStamp {
    bool fromFile = false;
    int64_t modified = 0;  // nanoseconds of the file's modification time
    int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
  };
  std::string keyFor(const std::string& path) const;
  static FileStamp stampOf(const std::string& fullPath);

  std::map<std::string, Texture2D*> textures_;
  std::map<std::string, FileStamp> stamps_;
};

}  // namespace engine
