#pragma once
// A picture in memory, decoded from or encoded to PNG.
//
// Pixels are premultiplied RGBA8888: four bytes per pixel in the order R, G, B, A, each colour
// already multiplied by alpha/255 (rounded), rows top first, no padding (stride = 4 * width).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Image {
 public:
  // Reads a PNG file (relative names through the resource search paths). Any PNG colour type and
  // depth is expanded to RGBA8888. A missing, empty or undecodable file gives false and a log
  // line naming it, and leaves the image empty; so does a picture wider or higher than 16384
  // pixels or of more than 4096 x 4096 pixels in all, refused before any pixel is allocated.
  bool initWithImageFile(const std::string& path);
  // The same from PNG bytes in memory; `what` names the source in the log line.
  bool initWithImageData(const uint8_t* data, size_t size, const std::string& what = "<memory>");
  // Takes RGBA8888 pixels in the layout above; `premultiplied` says whether they already are.
  bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);

  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  // Whether the source had an alpha channel or a transparency chunk.
  bool hasAlpha() const { return hasAlpha_; }
  const std::vector<uint8_t>& getData() const { return pixels_; }
  // Hands the pixels over without a copy and leaves the image empty.
  std::vector<uint8_t> takeData();
  // Premultiplied pixel at column x, row y (row 0 is the top); transparent black outside.
  Color4B getPixel(int x, int y) const;

  // PNG bytes, colours un-premultiplied; without alpha the picture is written as RGB (alpha
  // dropped, colours as stored). Empty when the image is empty.
  std::vector<uint8_t> encodePng(bool withAlpha = true) const;
  // Writes encodePng() to a file (through a temporary file and a rename, so a reader never sees
  // half a picture); false and a log line on failure.
  bool saveToFile(const std::string& path, bool withAlpha = true) const;

  // Colour conversions of the pixel layout, rounding to nearest.
  static Color4B premultiply(const Color4B& straight);
  static Color4B unpremultiply(const Color4B& premultiplied);

 private:
  int width_ = 0;
  int height_ = 0;
  bool hasAlpha_ = false;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
