#pragma once
// Named sprite frames, loaded from sprite-sheet plist files (the frames dictionary with
// frame/offset/rotated/sourceSize, or textureRect/spriteOffset/textureRotated/spriteSourceSize,
// and metadata/textureFileName resolved beside the plist). The cache holds one reference to every
// frame in it; the frames hold their sheet's texture.

#include <map>
#include <string>
#include <vector>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();

  // Loads every frame of the sheet (relative names through the resource search paths). A sheet
  // whose frames are all still cached is not read again; one that lost frames (to
  // removeUnusedSpriteFrames, say) is read again, so its frames are always there afterwards. False
  // and a log line when the plist or its texture is missing or malformed; then no frame of it is
  // added.
  bool addSpriteFramesWithFile(const std::string& plistPath);
  // The same with the texture file given (resolved like the plist) instead of the metadata's.
  bool addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile);
  // True when the sheet was loaded and all its frames are still cached.
  bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;
  // Adds or replaces one named frame; the cache retains it.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);

  // The named frame, or null and a log line.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;

  // Drops every frame that only the cache still holds, unless something besides the two caches
  // holds the frame's texture: a sprite that shows one frame of a sheet keeps the whole sheet,
  // so it can be switched to the sheet's other frames later.
  void removeUnusedSpriteFrames();
  // Drops every frame.
  void removeSpriteFrames();
  void removeSpriteFrameByName(const std::string& name);
  // Drops the frames that the sheet added (by name, as the sheet lists them).
  void removeSpriteFramesFromFile(const std::string& plistPath);

  size_t getSpriteFrameCount() const { return frames_.size(); }
  // The frame names, sorted.
  std::vector<std::string> getSpriteFrameNames() const;

  // Fresh state for a test: the same as removeSpriteFrames().
  void resetAll() { removeSpriteFrames(); }

 private:
  struct SheetFrame {
    std::string name;
    const SpriteFrame* frame;  // identity only: the frame the sheet put under `name`
  };
  bool loadSheet(const std::string& plistFull, const std::string& textureFile);
  bool sheetComplete(const std::string& plistFull) const;

  std::map<std::string, SpriteFrame*> frames_;
  // Full plist path to the frames that sheet added.
  std::map<std::string, std::vector<SheetFrame>> sheets_;
};

}  // namespace engine
