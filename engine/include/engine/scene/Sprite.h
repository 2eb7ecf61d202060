#pragma once
// A node that shows a rectangle of a texture: a whole picture file, one frame of a sprite sheet,
// or part of another sprite's texture. Its content size is the picture's real pixel size.

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
 public:
  // An empty sprite (no texture, zero size).
  static Sprite* create();
  // A picture file, relative to the resource search paths or absolute. Null and a log line when
  // the file is missing, empty or does not decode.
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  // `rect` in texture pixels, origin top-left.
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // A frame of a loaded sprite sheet; null and a log line when no such frame is cached.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);

  Sprite();
  ~Sprite() override;
  bool init() override;
  bool initWithFile(const std::string& filename);
  bool initWithFile(const std::string& filename, const Rect& rect);
  bool initWithTexture(Texture2D* texture);
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithSpriteFrameName(const std::string& frameName);

  Texture2D* getTexture() const { return texture_; }
  // Shows the whole of `texture` (null clears the sprite).
  void setTexture(Texture2D* texture);
  // Loads and shows a picture file; keeps the current picture when it cannot be loaded.
  void setTexture(const std::string& filename);
  // The shown rectangle in texture pixels (origin top-left); the content size follows it.
  void setTextureRect(const Rect& rect);
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  // Where the trimmed picture sits inside the content size (the frame offset, unflipped).
  const Vec2& getOffsetPosition() const { return offset_; }

  // Shows a frame: its texture, rectangle, rotation, offset, and its untrimmed size as content.
  void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& frameName);
  // A new autoreleased frame describing what is shown now (null without a texture).
  SpriteFrame* getSpriteFrame() const;
  bool isFrameDisplayed(const SpriteFrame* frame) const;

  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  void setFlippedY(bool flipped) { flippedY_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  // The picture path or frame name this sprite last showed by name, for finding it in tests.
  const std::string& getResourceName() const { return resourceName_; }

 private:
  void showTexture(Texture2D* texture);

  Texture2D* texture_ = nullptr;
  Rect rect_;
  bool rectRotated_ = false;
  Vec2 offset_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  std::string resourceName_;
};

}  // namespace engine
