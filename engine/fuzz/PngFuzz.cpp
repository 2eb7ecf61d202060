// libFuzzer entry for the PNG decoder (gallery pictures come from the network): an accepted
// picture has the size its header declares, within the decoder's bounds, and premultiplied
// pixels; the texture made from it keeps that size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "FuzzSupport.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace {

uint32_t bigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The data of the file's first IHDR chunk (libpng reads the first and refuses a second), found
// by walking the chunks after the signature; null when there is none.
const uint8_t* firstHeader(const uint8_t* data, size_t size) {
  size_t at = 8;
  while (size - at >= 8 && at <= size) {
    const uint32_t length = bigEndian(data + at);
    if (std::memcmp(data + at + 4, "IHDR", 4) == 0) {
      return length >= 8 && size - at - 8 >= 8 ? data + at + 8 : nullptr;
    }
    if (length > size - at - 8 || size - at - 8 - length < 4) return nullptr;
    at += size_t{8} + length + 4;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::fuzz::check;
  engine::fuzz::nextInput();
  engine::Image image;
  if (!image.initWithImageData(data, size, "fuzz.png")) {
    check(image.isEmpty() && image.getData().empty(), "a refused picture leaves the image empty");
    return 0;
  }
  const uint8_t* header = firstHeader(data, size);
  check(header != nullptr, "an accepted picture has a header");
  const uint32_t width = bigEndian(header);
  const uint32_t height = bigEndian(header + 4);
  check(image.getWidth() > 0 && static_cast<uint32_t>(image.getWidth()) == width,
        "the decoded width is the declared one");
  check(image.getHeight() > 0 && static_cast<uint32_t>(image.getHeight()) == height,
        "the decoded height is the declared one");
  check(width <= 16384 && height <= 16384 && uint64_t{width} * height <= 4096u * 4096u,
        "the picture is within the decoder's bounds");
  const std::vector<uint8_t>& pixels = image.getData();
  check(pixels.size() == size_t{width} * height * 4, "four bytes a pixel, no padding");
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const uint8_t a = pixels[i + 3];
    check(pixels[i] <= a && pixels[i + 1] <= a && pixels[i + 2] <= a,
          "colours are premultiplied by their alpha");
  }
  if (!image.hasAlpha()) {
    for (size_t i = 3; i < pixels.size(); i += 4) check(pixels[i] == 255, "no alpha: opaque");
  }
  auto* texture = new engine::Texture2D();
  check(texture->initWithImage(std::move(image)), "a decoded picture makes a texture");
  check(texture->getPixelsWide() == static_cast<int>(width) &&
            texture->getPixelsHigh() == static_cast<int>(height) &&
            texture->getData().size() == size_t{width} * height * 4,
        "the texture keeps the picture's size");
  check(image.isEmpty(), "the texture took the pixels");
  texture->release();
  return 0;
}
