// libFuzzer entry for the sprite-sheet loader: the input is a sheet plist beside a 512 x 512
// picture. Every frame the loader adds has a finite, non-negative rectangle inside its texture,
// and a sprite made from it has the frame's original size.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace {

bool finiteRect(const engine::Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

void writeSheetPicture() {
  std::vector<uint8_t> raw(512 * 512 * 4, 0xff);
  engine::Image picture;
  picture.initWithRawData(raw.data(), 512, 512, true);
  picture.saveToFile(engine::fuzz::folder() + "sheet.png");
  // The cached textures are let go at the end, as a director reset would (the cache is made
  // first, so that it outlives the exit hook).
  engine::TextureCache::getInstance();
  std::atexit([] { engine::TextureCache::getInstance()->removeAllTextures(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::fuzz::check;
  engine::fuzz::nextInput();
  static const bool ready = (writeSheetPicture(), true);
  (void)ready;
  const std::string file = engine::fuzz::writeInput("sheet.plist", data, size);
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  if (frames->addSpriteFramesWithFile(file)) {
    for (const std::string& name : frames->getSpriteFrameNames()) {
      engine::SpriteFrame* frame = frames->getSpriteFrameByName(name);
      check(frame != nullptr, "a listed frame is there");
      const engine::Rect r = frame->getRect();
      check(finiteRect(r), "a frame's rectangle is finite");
      check(r.origin.x >= 0 && r.origin.y >= 0 && r.size.width >= 0 && r.size.height >= 0,
            "a frame's rectangle is not negative");
      const engine::Texture2D* texture = frame->getTexture();
      check(texture != nullptr, "a frame has its texture");
      const float w = frame->isRotated() ? r.size.height : r.size.width;
      const float h = frame->isRotated() ? r.size.width : r.size.height;
      check(
          r.origin.x + w <= texture->getPixelsWide() && r.origin.y + h <= texture->getPixelsHigh(),
          "a frame lies inside its texture");
      const engine::Size original = frame->getOriginalSize();
      check(std::isfinite(original.width) && std::isfinite(original.height) &&
                original.width >= 0 && original.height >= 0,
            "a frame's original size is finite and not negative");
      engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
      check(sprite != nullptr, "a sprite shows any loaded frame");
      check(sprite->getContentSize() == original, "the sprite has the frame's original size");
    }
  }
  frames->removeSpriteFrames();
  // The texture cache keeps the picture from one input to the next.
  engine::AutoreleasePool::getInstance()->clear();
  return 0;
}
