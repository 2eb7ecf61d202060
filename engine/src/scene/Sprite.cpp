/*
 * Keeps the state of a textured node: a retained texture, the rect shown from it, whether that
 * rect is rotated, the trim offset, and the untrimmed size as content size. The factories that
 * take a source run one init method and discard the sprite if it fails. Init methods and setters
 * meet in showTexture(), which manages the texture reference, and in setTextureRect(), which
 * replaces the geometry. resourceName_ is written last, once a load or lookup by name has
 * succeeded.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
// A sprite whose init fails is deleted directly, since it has not yet been handed to the
// autorelease pool; callers then get null.
template <typename InitFn>
Sprite* makeSprite(InitFn init) {
  auto* sprite = new Sprite();
  if (init(sprite)) return static_cast<Sprite*>(sprite->autorelease());
  delete sprite;
  return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
  return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& filename) {
  return makeSprite([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  return makeSprite([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return makeSprite([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  return makeSprite([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return makeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return makeSprite([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite::Sprite() {
  anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

Sprite::~Sprite() {
  // Gives back the reference that showTexture() took.
  if (texture_) texture_->release();
}

bool Sprite::init() {
  return Node::init();
}

bool Sprite::initWithFile(const std::string& filename) {
  // An empty name skips the cache and ends in the same failure as a picture that cannot be loaded.
  Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
  if (texture == nullptr) {
    log("Sprite::initWithFile: cannot load '%s'", filename.c_str());
    return false;
  }
  if (!initWithTexture(texture)) return false;
  resourceName_ = filename;
  return true;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
  Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
  if (texture == nullptr) {
    log("Sprite::initWithFile: cannot load '%s'", filename.c_str());
    return false;
  }
  if (!initWithTexture(texture, rect, false)) return false;
  resourceName_ = filename;
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (texture == nullptr) {
    log("Sprite::initWithTexture: no texture");
    return false;
  }
  return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (texture == nullptr) {
    log("Sprite::initWithTexture: no texture");
    return false;
  }
  if (!init()) return false;
  showTexture(texture);
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  // setSpriteFrame() checks only the frame pointer, so a frame without a texture has to be turned
  // away here.
  if (frame == nullptr || frame->getTexture() == nullptr) {
    log("Sprite::initWithSpriteFrame: no frame");
    return false;
  }
  if (!init()) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  if (frame == nullptr) {
    log("Sprite::createWithSpriteFrameName: no frame '%s'", frameName.c_str());
    return false;
  }
  if (!initWithSpriteFrame(frame)) return false;
  resourceName_ = frameName;
  return true;
}

// Swaps the held reference without touching the rect, so callers set matching geometry afterwards.
// Null drops the texture; the same texture again leaves the reference count alone.
void Sprite::showTexture(Texture2D* texture) {
  if (texture == texture_) return;
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
}

void Sprite::setTexture(Texture2D* texture) {
  showTexture(texture);
  if (texture) {
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
  } else {
    setTextureRect(Rect::ZERO);
  }
  // The name described the former picture. The overload that takes a file name sets it again after
  // this call, so that order matters.
  resourceName_.clear();
}

void Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (texture == nullptr) {
    log("Sprite::setTexture: cannot load '%s'", filename.c_str());
    // A failed load leaves the present texture, rect and name in place.
    return;
  }
  setTexture(texture);
  resourceName_ = filename;
}

void Sprite::setTextureRect(const Rect& rect) {
  setTextureRect(rect, false, rect.size);
}

// The untrimmed size becomes the node's size, while rect covers only the stored pixels: a 40 x 30
// rect cut from a 64 x 64 picture gives a content size of 64 x 64.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  // Clears the offset of an earlier trimmed frame; setSpriteFrame() must therefore assign its own
  // offset after this call.
  offset_ = Vec2::ZERO;
  setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr) return;
  frame->retain();  // the frame may be the only holder of the texture we are about to drop
  showTexture(frame->getTexture());
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
  offset_ = frame->getOffset();
  frame->release();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  if (frame == nullptr) {
    log("Sprite::setSpriteFrame: no frame '%s'", frameName.c_str());
    return;
  }
  setSpriteFrame(frame);
  resourceName_ = frameName;
}

// Builds a frame from the current state instead of returning the one last set, so pointer
// comparison with that one is no test. contentSize_ goes in as the original size.
SpriteFrame* Sprite::getSpriteFrame() const {
  if (texture_ == nullptr) return nullptr;
  return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, offset_, contentSize_);
}

// Compares by value, so a different frame object with the same texture, rect, rotation and offset
// counts as displayed. The original size is not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  if (frame == nullptr || texture_ == nullptr) return false;
  return frame->getTexture() == texture_ && frame->getRect() == rect_ &&
         frame->isRotated() == rectRotated_ && frame->getOffset() == offset_;
}

}  // namespace engine
