/*
 * Describes one rectangle of a texture as a reference-counted frame, together with its rotation
 * flag, offset and original size. The factories funnel into the five-argument form, and init hands
 * the texture to setTexture, which takes the reference that the destructor gives back.
 */
#include "engine/textures/SpriteFrame.h"

#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
  return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (texture == nullptr) return nullptr;
  return createWithTexture(texture, rect);
}

SpriteFrame::~SpriteFrame() {
  if (texture_ != nullptr) texture_->release();
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
  if (texture == nullptr) return false;
  setTexture(texture);
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
  // Setting the same texture again must not touch its count: the frame holds one reference to its
  // current texture, however often this is called.
  if (texture == texture_) return;
  if (texture != nullptr) texture->retain();
  if (texture_ != nullptr) texture_->release();
  texture_ = texture;
}

// The copy shares the texture object; no pixels are duplicated.
SpriteFrame* SpriteFrame::clone() const {
  return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

// Textures are compared by pointer, so two texture objects with equal pixels do not match.
bool SpriteFrame::sameAs(const SpriteFrame& other) const {
  return texture_ == other.texture_ && rect_ == other.rect_ && rotated_ == other.rotated_ &&
         offset_ == other.offset_ && originalSize_ == other.originalSize_;
}

}  // namespace engine
