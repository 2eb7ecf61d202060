/*
 * Loads a skeleton from a JSON file and an atlas, draws one attachment of it and keeps the playing
 * time of its animations. Loading fills the table of durations, then picks the first slot's
 * attachment and finds its region in the atlas, which gives the source and destination rectangles
 * that draw() uses. setAnimation() accepts only names in that table and puts them on numbered
 * tracks, whose times update() moves on. Without a texture, a translucent box stands in for the
 * picture.
 */
#include "engine/addons/SkeletonAnimation.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// The last key time anywhere inside an animation's timelines.
float lastKeyTime(const Json::Value& v) {
  // Searches objects and arrays to any depth, so the timeline layout does not matter: keys at 0,
  // 0.5 and 1.2 in different timelines give 1.2. An animation without keys gives 0.
  float t = 0.f;
  if (v.isObject()) {
    if (v.isMember("time") && v["time"].isNumeric()) t = v["time"].asFloat();
    for (const std::string& key : v.getMemberNames()) t = std::max(t, lastKeyTime(v[key]));
  } else if (v.isArray()) {
    for (const Json::Value& e : v) t = std::max(t, lastKeyTime(e));
  }
  return std::isfinite(t) ? t : 0.f;
}

std::string trim(const std::string& s) {
  // For a string of blanks both searches return npos, so b is tested before the length is used.
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// found is set by the position line alone; a region without a size line keeps the default size of
// its rect.
struct AtlasRegion {
  Rect rect;
  bool found = false;
};

// Reads the page picture name and one region of an atlas file.
bool readAtlas(const std::string& text, const std::string& wanted, std::string* page,
               AtlasRegion* region) {
  std::istringstream in(text);
  std::string line, current;
  page->clear();
  while (std::getline(in, line)) {
    std::string t = trim(line);
    // A blank line closes the current region, so later property lines are not credited to it.
    if (t.empty()) {
      current.clear();
      continue;
    }
    // Tested on the raw line, as trimming has removed the indent from t.
    bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    size_t colon = t.find(':');
    if (page->empty()) {
      // The first line with text must be the page name, so a colon in it rejects the file.
      if (colon != std::string::npos) return false;  // no page name first: not an atlas
      *page = t;
      continue;
    }
    if (colon == std::string::npos) {
      current = t;  // a region name
      continue;
    }
    // Only indented lines below the wanted name count, which keeps out the page's own unindented
    // properties, such as its size.
    if (!indented || current != wanted) continue;
    std::string key = trim(t.substr(0, colon));
    float a = 0.f, b = 0.f;
    // Both numbers are needed: "xy: 2, 130" gives a = 2 and b = 130, while a line such as "rotate:
    // false" is passed over.
    if (std::sscanf(t.c_str() + colon + 1, " %f , %f", &a, &b) != 2) continue;
    if (key == "xy") {
      region->rect.origin = {a, b};
      region->found = true;
    } else if (key == "size") {
      region->rect.size = {a, b};
    }
  }
  // Success means a page name was read; whether the region exists is told by region->found.
  return !page->empty();
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile,
                                                         float scale) {
  auto* node = new SkeletonAnimation();
  if (!node->initWithFiles(jsonFile, atlasFile, scale)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
  if (texture_) texture_->release();
}

bool SkeletonAnimation::initWithFiles(const std::string& jsonFile, const std::string& atlasFile,
                                      float scale) {
  if (!Node::init()) return false;
  FileUtils* files = FileUtils::getInstance();
  std::string jsonPath = files->fullPathForFilename(jsonFile);
  std::string atlasPath = files->fullPathForFilename(atlasFile);
  std::string jsonText = jsonPath.empty() ? std::string() : files->getStringFromFile(jsonPath);
  std::string atlasText = atlasPath.empty() ? std::string() : files->getStringFromFile(atlasPath);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream jsonStream(jsonText);
  if (jsonText.empty() || !Json::parseFromStream(builder, jsonStream, &root, &errors) ||
      !root.isObject()) {
    log("SkeletonAnimation: cannot read skeleton '%s'", jsonFile.c_str());
    return false;
  }
  if (atlasText.empty()) {
    log("SkeletonAnimation: cannot read atlas '%s'", atlasFile.c_str());
    return false;
  }
  // Set before any size is read, because the sizes below are multiplied by it as they are stored.
  scale_ = std::isfinite(scale) && scale > 0.f ? scale : 1.f;

  const Json::Value& skeleton = root["skeleton"];
  if (skeleton.isObject()) {
    skeletonSize_ = {skeleton.get("width", 0).asFloat() * scale_,
                     skeleton.get("height", 0).asFloat() * scale_};
  }
  const Json::Value& animations = root["animations"];
  if (animations.isObject()) {
    for (const std::string& name : animations.getMemberNames()) {
      // Measured once here, so that starting an animation needs no walk through the JSON.
      durations_[name] = lastKeyTime(animations[name]);
    }
  }

  // The first slot's attachment in the default skin.
  std::string slotName, attachmentName;
  const Json::Value& slots = root["slots"];
  if (slots.isArray() && !slots.empty() && slots[0].isObject()) {
    slotName = slots[0].get("name", "").asString();
    attachmentName = slots[0].get("attachment", "").asString();
  }
  // A copy, because the lookups by slot name below go through the non-const operator[], which adds
  // a null member for a missing key; root stays unchanged.
  Json::Value skin;
  const Json::Value& skins = root["skins"];
  // Skins come in two layouts: an object keyed by skin name, or an array of objects with a name
  // and their attachments.
  if (skins.isObject()) {
    skin = skins["default"];
  } else if (skins.isArray()) {
    for (const Json::Value& s : skins) {
      if (s.isObject() && s.get("name", "").asString() == "default") skin = s["attachments"];
    }
  }
  Json::Value attachment;
  if (skin.isObject() && skin[slotName].isObject() && !attachmentName.empty()) {
    attachment = skin[slotName][attachmentName];
  }
  if (attachment.isObject()) {
    float w = attachment.get("width", 0).asFloat() * scale_;
    float h = attachment.get("height", 0).asFloat() * scale_;
    float x = attachment.get("x", 0).asFloat() * scale_;
    float y = attachment.get("y", 0).asFloat() * scale_;
    // The attachment's x and y are its centre: x = 10 with w = 40 puts the left edge at -10.
    attachmentRect_ = Rect(x - w / 2.f, y - h / 2.f, w, h);
    // A path entry names the atlas region when it differs from the attachment's own name.
    std::string region = attachment.get("path", attachmentName).asString();
    std::string page;
    AtlasRegion found;
    // Any failed condition leaves texture_ unset, and loading still succeeds with the placeholder
    // box.
    if (readAtlas(atlasText, region, &page, &found) && found.found && w > 0.f && h > 0.f) {
      // The page picture is looked for beside the atlas, not beside the JSON file.
      std::string pagePath = folderOf(atlasPath) + page;
      Texture2D* texture = TextureCache::getInstance()->addImage(pagePath);
      if (texture) {
        texture->retain();
        texture_ = texture;
        regionRect_ = found.rect;
        regionName_ = region;
      }
    }
  }
  // An attachment with a width of its own keeps its box even when its texture is missing.
  if (!texture_ && attachmentRect_.size.width <= 0.f) {
    // The placeholder covers the skeleton's box around its origin.
    attachmentRect_ = Rect(-skeletonSize_.width / 2.f, -skeletonSize_.height / 2.f,
                           skeletonSize_.width, skeletonSize_.height);
  }
  scheduleUpdate();
  return true;
}

std::vector<std::string> SkeletonAnimation::getAnimationNames() const {
  std::vector<std::string> names;
  for (const auto& [name, duration] : durations_) names.push_back(name);
  return names;
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
  auto it = durations_.find(name);
  // -1 marks an unknown name, since 0 is a real result for an animation without timed keys.
  return it == durations_.end() ? -1.f : it->second;
}

bool SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
  auto it = durations_.find(name);
  // Checked before tracks_[trackIndex] can create an entry, so a refused call leaves the tracks as
  // they were.
  if (it == durations_.end() || trackIndex < 0) {
    log("SkeletonAnimation: no animation '%s' for track %d", name.c_str(), trackIndex);
    return false;
  }
  Track& track = tracks_[trackIndex];
  // Starts from time 0 even if the same animation is already playing on this track. The duration
  // is copied in, so update() needs no lookup by name.
  track = Track{name, it->second, 0.f, loop, false};
  return true;
}

void SkeletonAnimation::clearTrack(int trackIndex) {
  tracks_.erase(trackIndex);
}

std::string SkeletonAnimation::getCurrentAnimation(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  return it == tracks_.end() ? std::string() : it->second.name;
}

float SkeletonAnimation::getTrackTime(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  return it == tracks_.end() ? 0.f : it->second.time;
}

bool SkeletonAnimation::isTrackComplete(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  // An empty track is not complete, and neither is a looping one, as update() sets the flag only
  // without loop.
  return it != tracks_.end() && it->second.complete;
}

void SkeletonAnimation::update(float dt) {
  float step = dt * timeScale_;
  for (auto& [index, track] : tracks_) {
    if (track.complete) continue;
    track.time += step;
    // Handled before the fmod below, which would give NaN for a duration of 0.
    if (track.duration <= 0.f) {
      track.time = 0.f;
      track.complete = !track.loop;
    } else if (track.time >= track.duration) {
      if (track.loop) {
        // Keeps the time beyond the end, so loops do not drift: with a duration of 2, time 2.2
        // becomes 0.2. A long step may pass several rounds at once.
        track.time = std::fmod(track.time, track.duration);
      } else {
        // Held at the end, so getTrackTime() reports the full duration once the track is complete.
        track.time = track.duration;
        track.complete = true;
      }
    }
  }
}

void SkeletonAnimation::draw(Renderer& renderer) {
  if (texture_) {
    renderer.drawTexture(texture_, regionRect_, attachmentRect_, getDisplayedColor(),
                         getDisplayedOpacity(), getBlendFunc());
  } else if (attachmentRect_.size.width > 0.f && attachmentRect_.size.height > 0.f) {
    renderer.fillRect(attachmentRect_, Color4B(160, 160, 200, getDisplayedOpacity() / 2),
                      BlendFunc::ALPHA_NON_PREMULTIPLIED);
  }
}

}  // namespace engine
