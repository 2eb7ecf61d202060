/*
 * Loads a movie's size, frame rate, frame count and texture name from a JSON file and plays it
 * once. Loading schedules update(), which turns elapsed time into a frame index and unschedules
 * itself at the last frame. draw() fills the movie's box with the whole texture, or with a
 * translucent grey when there is none.
 */
#include "engine/addons/LwfNode.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

LwfNode* LwfNode::create(const std::string& path) {
  auto* node = new LwfNode();
  if (!node->initWithFile(path)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

LwfNode::LwfNode() = default;

LwfNode::~LwfNode() {
  if (texture_) texture_->release();
}

bool LwfNode::initWithFile(const std::string& path) {
  if (!Node::init()) return false;
  FileUtils* files = FileUtils::getInstance();
  std::string full = files->fullPathForFilename(path);
  std::string text = full.empty() ? std::string() : files->getStringFromFile(full);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  // The object check comes before the lookups by key below, which need an object as root.
  if (text.empty() || !Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
    log("LwfNode: cannot read animation '%s'", path.c_str());
    return false;
  }
  movieSize_ = {root.get("width", 0).asFloat(), root.get("height", 0).asFloat()};
  float rate = root.get("frameRate", 30).asFloat();
  // A zero, negative or non-finite rate would stall or break the frame count, so 30 replaces it.
  frameRate_ = std::isfinite(rate) && rate > 0.f ? rate : 30.f;
  totalFrames_ = std::max(1, root.get("frames", 1).asInt());
  std::string textureName = root.get("texture", "").asString();
  if (!textureName.empty()) {
    // The texture name is relative to the folder of the resolved JSON path; the slash is kept so
    // the two can simply be joined.
    size_t slash = full.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    // A texture that fails to load does not fail the node.
    if (Texture2D* texture = TextureCache::getInstance()->addImage(folder + textureName)) {
      texture->retain();
      texture_ = texture;
    }
  }
  scheduleUpdate();
  return true;
}

void LwfNode::update(float dt) {
  if (finished_) return;
  elapsed_ += dt;
  // A tiny allowance, so that n frames' worth of fixed steps land on frame n.
  int frame = static_cast<int>(std::floor(elapsed_ * frameRate_ + 1e-4f));
  // Playback ends on reaching the last index, not after showing it for a full frame: 10 frames at
  // 10 per second finish at 0.9 seconds. A one-frame movie finishes on its first update.
  if (frame >= totalFrames_ - 1) {
    currentFrame_ = totalFrames_ - 1;
    finished_ = true;
    unscheduleUpdate();
  } else {
    currentFrame_ = frame;
  }
}

void LwfNode::draw(Renderer& renderer) {
  // The box spans y from -height to 0, so the node's origin lies on its edge.
  Rect dest(0.f, -movieSize_.height, movieSize_.width, movieSize_.height);
  if (dest.size.width <= 0.f || dest.size.height <= 0.f) return;
  if (texture_) {
    Rect source(0.f, 0.f, static_cast<float>(texture_->getPixelsWide()),
                static_cast<float>(texture_->getPixelsHigh()));
    renderer.drawTexture(texture_, source, dest, getDisplayedColor(), getDisplayedOpacity(),
                         getBlendFunc());
  } else {
    renderer.fillRect(dest, Color4B(200, 200, 200, getDisplayedOpacity() / 2),
                      BlendFunc::ALPHA_NON_PREMULTIPLIED);
  }
}

}  // namespace engine
