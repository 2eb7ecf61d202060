#pragma once
// A picture the renderer can draw: its pixel size and pixels, in the layout of Image
// (premultiplied RGBA8888, rows top first, stride 4 * width). Made by the texture cache from a
// file, or from an image by a render target.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;

class Texture2D : public Ref {
 public:
  Texture2D();
  ~Texture2D() override;
  bool initWithImage(const Image& image);
  // Takes the image's pixels without a copy; the image is left empty.
  bool initWithImage(Image&& image);
  // Premultiplied RGBA8888 pixels, copied.
  bool initWithData(const uint8_t* premultipliedRgba, int width, int height);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // In points, which are pixels.
  Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  bool hasPremultipliedAlpha() const { return true; }
  const std::vector<uint8_t>& getData() const { return pixels_; }
  // For render targets that draw into their texture; bump the version after changing pixels.
  std::vector<uint8_t>& getMutableData() { return pixels_; }
  // Counts changes to the pixels, so a renderer can tell when a cached conversion is stale.
  uint64_t getVersion() const { return version_; }
  void markPixelsChanged() { ++version_; }
  // Unique over the run, unlike the address, so the renderer's cached pictures of a freed
  // texture can never be taken for another one's.
  uint64_t getUniqueId() const { return id_; }
  Color4B getPixel(int x, int y) const;

  // The cache key: the full path of the file it came from, or the name it was added under.
  const std::string& getPath() const { return path_; }
  void setPath(const std::string& path) { path_ = path; }

 private:
  int width_ = 0;
  int height_ = 0;
  uint64_t version_ = 0;
  uint64_t id_ = 0;
  std::vector<uint8_t> pixels_;
  std::string path_;
};

}  // namespace engine
