/*
 * Holds a picture as rows of four bytes per pixel without padding, filled by copying or by taking
 * over an image's buffer. Both ways end in markPixelsChanged, and the id given at construction
 * ties the pixels to the renderer's cache until destruction.
 */
#include "engine/textures/Texture2D.h"

#include "engine/textures/Image.h"
#include "render/Picture.h"
#include "render/PictureCache.h"

namespace engine {

Texture2D::Texture2D() : id_(render::newPictureSourceId()) {}

Texture2D::~Texture2D() {
  // The renderer's converted copies of these pixels are of no further use.
  render::PictureCache::instance().forget(id_);
}

bool Texture2D::initWithImage(const Image& image) {
  if (image.isEmpty()) return false;
  return initWithData(image.getData().data(), image.getWidth(), image.getHeight());
}

bool Texture2D::initWithImage(Image&& image) {
  if (image.isEmpty()) return false;
  width_ = image.getWidth();
  height_ = image.getHeight();
  pixels_ = image.takeData();
  markPixelsChanged();
  return true;
}

bool Texture2D::initWithData(const uint8_t* premultipliedRgba, int width, int height) {
  if (premultipliedRgba == nullptr || width <= 0 || height <= 0) return false;
  // The cast makes the product size_t, so a large picture does not overflow int.
  pixels_.assign(premultipliedRgba, premultipliedRgba + static_cast<size_t>(width) * height * 4);
  width_ = width;
  height_ = height;
  markPixelsChanged();
  return true;
}

Color4B Texture2D::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
