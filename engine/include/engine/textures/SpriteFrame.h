#pragma once
// A rectangle of a texture that a sprite shows: one picture of a sprite sheet, or a whole texture.
//
// `rect` is in texture pixels with the origin at the texture's top-left corner (the way sheet
// files give it); its size is the frame's size as displayed. A `rotated` frame is stored in the
// texture turned 90 degrees clockwise, so it covers rect.size.height x rect.size.width pixels
// there. `offset` moves the trimmed picture from the centre of `originalSize`, the untrimmed size
// (y up); the sprite's content size is `originalSize`.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  // The frame keeps a reference to its texture. Autoreleased; null without a texture.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize);
  // The frame of a picture file through the texture cache; null (and a log line) when it fails.
  static SpriteFrame* create(const std::string& filename, const Rect& rect);

  SpriteFrame() = default;
  ~SpriteFrame() override;
  bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
            const Size& originalSize);

  Texture2D* getTexture() const { return texture_; }
  void setTexture(Texture2D* texture);
  const Rect& getRect() const { return rect_; }
  void setRect(const Rect& rect) { rect_ = rect; }
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }

  // A new frame (autoreleased) with the same texture and geometry.
  SpriteFrame* clone() const;
  // Same texture and same geometry.
  bool sameAs(const SpriteFrame& other) const;

 private:
  Texture2D* texture_ = nullptr;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace engine
