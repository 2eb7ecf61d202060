/*
 * Loads property-list sprite sheets into a map from frame name to frame, and drops frames again by
 * name, by sheet, when unused, or all at once. A sheet is parsed, its texture is fetched through
 * the texture cache, and each frame is checked against that texture before the first one enters
 * frames_. The map owns one reference for each name, while sheets_ only records which frame
 * pointer a sheet put under which name. Comparing that record with the map tells whether a sheet
 * is still fully loaded and which frames are still its own. The record holds no reference, so its
 * pointers are for comparing and must not be dereferenced.
 */
#include "engine/textures/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Reads the numbers of "{{x,y},{w,h}}" or "{x,y}"; false unless there are exactly `count`, each
// finite (a NaN slips past every range check, and a number too large for a float is infinite).
bool parseNumbers(const char* text, float* out, int count) {
  // Braces, commas and spaces are all skipped alike, so nesting is not checked: "{{2,3},{40,50}}"
  // and "2 3 40 50" both give four numbers.
  int found = 0;
  const char* p = text;
  while (*p != '\0') {
    if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
      ++p;
      continue;
    }
    char* end = nullptr;
    float v = std::strtof(p, &end);
    // The count is tested before the store, so a surplus number fails instead of writing past the
    // end of `out`.
    if (end == p || found == count || !std::isfinite(v)) return false;
    out[found++] = v;
    p = end;
  }
  return found == count;
}

// The value node that follows <key>name</key> in a plist dict, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
  // The walk goes from key to key and the first match wins. An empty pugixml node can be queried
  // harmlessly, so callers may pass a missing dict and chain lookups without checking each step.
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    if (std::string(key.child_value()) == name) return key.next_sibling();
  }
  return {};
}

// On failure `out` is left as it was, which lets parseFrame try the second naming after the first.
bool readRect(pugi::xml_node frameDict, const char* name, Rect* out) {
  pugi::xml_node value = dictValue(frameDict, name);
  float n[4];
  if (!value || std::string(value.name()) != "string" || !parseNumbers(value.child_value(), n, 4)) {
    return false;
  }
  *out = Rect(n[0], n[1], n[2], n[3]);
  return true;
}

bool readPair(pugi::xml_node frameDict, const char* name, float* a, float* b) {
  pugi::xml_node value = dictValue(frameDict, name);
  float n[2];
  if (!value || std::string(value.name()) != "string" || !parseNumbers(value.child_value(), n, 2)) {
    return false;
  }
  *a = n[0];
  *b = n[1];
  return true;
}

// <true/> or <false/>; a missing entry is false.
bool readBool(pugi::xml_node frameDict, const char* name) {
  pugi::xml_node value = dictValue(frameDict, name);
  return value && std::string(value.name()) == "true";
}

// Holds a frame between parsing and creation, so that nothing has to be released when a later
// frame or the texture turns out bad.
struct ParsedFrame {
  std::string name;
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
};

// One entry of the frames dict, in either the "frame" or the "textureRect" naming.
bool parseFrame(pugi::xml_node frameDict, ParsedFrame* out) {
  float ox = 0, oy = 0, w = 0, h = 0;
  if (readRect(frameDict, "frame", &out->rect)) {
    out->rotated = readBool(frameDict, "rotated");
    // A missing or malformed offset counts as zero, and a missing source size as the rectangle's
    // own size, meaning nothing was trimmed. Only the rectangle is mandatory.
    if (!readPair(frameDict, "offset", &ox, &oy)) ox = oy = 0;
    if (!readPair(frameDict, "sourceSize", &w, &h)) {
      w = out->rect.size.width;
      h = out->rect.size.height;
    }
  } else if (readRect(frameDict, "textureRect", &out->rect)) {
    out->rotated = readBool(frameDict, "textureRotated");
    if (!readPair(frameDict, "spriteOffset", &ox, &oy)) ox = oy = 0;
    if (!readPair(frameDict, "spriteSourceSize", &w, &h)) {
      w = out->rect.size.width;
      h = out->rect.size.height;
    }
  } else {
    return false;
  }
  // The offset may be negative, so it is not tested. The right and bottom edges need the texture's
  // size and are checked in loadSheet.
  if (out->rect.size.width < 0 || out->rect.size.height < 0 || out->rect.origin.x < 0 ||
      out->rect.origin.y < 0 || w < 0 || h < 0) {
    return false;
  }
  out->offset = Vec2(ox, oy);
  out->originalSize = Size(w, h);
  return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  static SpriteFrameCache instance;
  return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
  return addSpriteFramesWithFile(plistPath, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath,
                                               const std::string& textureFile) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(plistPath);
  if (full.empty() || !FileUtils::getInstance()->isFileExist(full)) {
    log("SpriteFrameCache: cannot find the sheet \"%s\"", plistPath.c_str());
    return false;
  }
  // A sheet that is still complete keeps the texture it was loaded with, whatever `textureFile`
  // says this time.
  if (sheetComplete(full)) return true;
  return loadSheet(full, textureFile);
}

// Complete means that each recorded name still maps to the very frame this sheet added. One frame
// removed or replaced by another sheet is enough to make the next add load the whole sheet again.
bool SpriteFrameCache::sheetComplete(const std::string& plistFull) const {
  auto sheet = sheets_.find(plistFull);
  if (sheet == sheets_.end()) return false;
  for (const auto& entry : sheet->second) {
    auto it = frames_.find(entry.name);
    if (it == frames_.end() || it->second != entry.frame) return false;
  }
  return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
  std::string full = FileUtils::getInstance()->fullPathForFilename(plistPath);
  return !full.empty() && sheetComplete(full);
}

bool SpriteFrameCache::loadSheet(const std::string& plistFull, const std::string& textureFile) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_file(plistFull.c_str());
  if (!parsed) {
    log("SpriteFrameCache: cannot read the sheet \"%s\": %s", plistFull.c_str(),
        parsed.description());
    return false;
  }
  pugi::xml_node root = doc.child("plist").child("dict");
  pugi::xml_node framesDict = dictValue(root, "frames");
  if (!root || !framesDict || std::string(framesDict.name()) != "dict") {
    log("SpriteFrameCache: the sheet \"%s\" has no frames", plistFull.c_str());
    return false;
  }
  pugi::xml_node metadata = dictValue(root, "metadata");
  pugi::xml_node format = dictValue(metadata, "format");
  if (format) {
    // Text that is not a number gives 0 and is refused like any other unsupported format; a sheet
    // without a format entry is accepted.
    int f = std::atoi(format.child_value());
    if (f < 1 || f > 3) {
      log("SpriteFrameCache: the sheet \"%s\" has format %d, which is not supported",
          plistFull.c_str(), f);
      return false;
    }
  }

  // Parse every frame before adding any, so a bad sheet leaves the cache as it was.
  std::vector<ParsedFrame> parsedFrames;
  for (pugi::xml_node key = framesDict.child("key"); key; key = key.next_sibling("key")) {
    ParsedFrame frame;
    frame.name = key.child_value();
    pugi::xml_node dict = key.next_sibling();
    if (frame.name.empty() || std::string(dict.name()) != "dict" || !parseFrame(dict, &frame)) {
      log("SpriteFrameCache: the sheet \"%s\" has a malformed frame \"%s\"", plistFull.c_str(),
          frame.name.c_str());
      return false;
    }
    parsedFrames.push_back(frame);
  }

  namespace fs = std::filesystem;
  std::string folder = fs::path(plistFull).parent_path().string() + "/";
  std::string texturePath;
  if (!textureFile.empty()) {
    // An unresolved name is passed on as given, so the message about an unusable texture can still
    // show it.
    texturePath = FileUtils::getInstance()->fullPathForFilename(textureFile);
    if (texturePath.empty()) texturePath = textureFile;
  } else {
    // Without metadata or a texture name this is empty, and the texture is sought beside the
    // sheet: "ui/a.plist" leads to "ui/a.png".
    std::string name = dictValue(metadata, "textureFileName").child_value();
    if (name.empty()) {
      texturePath = fs::path(plistFull).replace_extension(".png").string();
    } else {
      texturePath = FileUtils::isAbsolutePath(name) ? name : folder + name;
    }
  }
  Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
  if (texture == nullptr) {
    log("SpriteFrameCache: the sheet \"%s\" has no usable texture \"%s\"", plistFull.c_str(),
        texturePath.c_str());
    return false;
  }
  for (const auto& f : parsedFrames) {
    // The rectangle stores the upright size, but a rotated frame lies on its side in the texture.
    // One of 40 x 60 at x = 100 reaches to x = 160, not 140.
    float needW = f.rotated ? f.rect.size.height : f.rect.size.width;
    float needH = f.rotated ? f.rect.size.width : f.rect.size.height;
    if (f.rect.origin.x + needW > texture->getPixelsWide() ||
        f.rect.origin.y + needH > texture->getPixelsHigh()) {
      log("SpriteFrameCache: the frame \"%s\" of \"%s\" lies outside its %dx%d texture",
          f.name.c_str(), plistFull.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
      return false;
    }
  }

  std::vector<SheetFrame> added;
  for (const auto& f : parsedFrames) {
    // Not autoreleased: the cache is the only owner at once, so "unused" means unused now.
    SpriteFrame* frame =
        createRetained<SpriteFrame>(texture, f.rect, f.rotated, f.offset, f.originalSize);
    // The map takes its own reference here, so the release that follows gives up only the
    // creator's.
    addSpriteFrame(frame, f.name);
    frame->release();
    // A name listed twice keeps its last frame, as the cache does.
    std::erase_if(added, [&](const SheetFrame& e) { return e.name == f.name; });
    // An older entry of the same name would never match the map again, and the sheet would then
    // never count as complete.
    added.push_back({f.name, frame});
  }
  sheets_[plistFull] = std::move(added);
  return true;
}

// Retaining before releasing matters when the same frame is added again under its name: the map's
// reference may be the last one, and releasing first would destroy the frame.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame == nullptr || name.empty()) return;
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    it->second->release();
    it->second = frame;
  } else {
    frames_[name] = frame;
  }
}

// The pointer is borrowed: a caller that keeps it past a removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it == frames_.end()) {
    log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return nullptr;
  }
  return it->second;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  // Each distinct cached frame holds its texture once, and the texture cache may hold it once
  // more; any reference beyond those is a user of the texture, such as a sprite showing it.
  std::set<const SpriteFrame*> seen;
  std::map<const Texture2D*, unsigned> cachedHolders;
  for (const auto& entry : frames_) {
    const Texture2D* texture = entry.second->getTexture();
    // A frame stored under two names holds its texture only once, so it is counted once.
    if (texture && seen.insert(entry.second).second) ++cachedHolders[texture];
  }
  const TextureCache* textures = TextureCache::getInstance();
  for (auto& [texture, holders] : cachedHolders) {
    if (textures->contains(texture)) ++holders;
  }
  auto textureInUse = [&](const SpriteFrame* frame) {
    const Texture2D* texture = frame->getTexture();
    // With three cached frames and the texture cache holding a texture, four references are
    // expected; a fifth means a user, and all three frames stay. Frames dropped in the loop below
    // can only lower the real count, so the answer for a texture does not change midway.
    return texture && texture->getReferenceCount() > cachedHolders[texture];
  };
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of 1 is the map's own reference. A frame stored under two names has at least 2 and
    // therefore stays.
    if (it->second->getReferenceCount() == 1 && !textureInUse(it->second)) {
      it->second->release();
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  std::map<std::string, SpriteFrame*> dropped;
  // The map is emptied before the first release, so whatever a frame's destruction sets off finds
  // the cache already cleared.
  dropped.swap(frames_);
  sheets_.clear();
  for (auto& entry : dropped) entry.second->release();
}

// The sheet's record stays, but it no longer matches the map, so adding the sheet again reloads
// it.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  SpriteFrame* frame = it->second;
  frames_.erase(it);
  frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(plistPath);
  auto sheet = sheets_.find(full);
  if (full.empty() || sheet == sheets_.end()) return;
  for (const auto& entry : sheet->second) {
    auto it = frames_.find(entry.name);
    // A later sheet may have put its own frame under the same name; that one stays.
    if (it != frames_.end() && it->second == entry.frame) {
      SpriteFrame* frame = it->second;
      frames_.erase(it);
      frame->release();
    }
  }
  // The record goes last because the loop reads from it. The texture is left to the texture cache.
  sheets_.erase(sheet);
}

// The names are copies in ascending order, so a caller can remove frames while walking the list.
std::vector<std::string> SpriteFrameCache::getSpriteFrameNames() const {
  std::vector<std::string> names;
  names.reserve(frames_.size());
  for (const auto& entry : frames_) names.push_back(entry.first);
  return names;
}

}  // namespace engine
