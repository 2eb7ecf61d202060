#pragma once
// Turns premultiplied pictures into PNG files. It logs nothing and touches no engine state, so
// the save worker can run it off the main loop; failures come back as text for the caller to
// log.
//
// The encoder runs zlib at level 1 with the UP filter on every row. Measured on a 768 x 768
// drawing: 8.7 ms against 41 ms for libpng's defaults (level 6, adaptive filters), for a file
// 28 % larger; on 1024 x 768 page snapshots 6.8 ms against 33 ms. Level 2 was no faster and
// only a few per cent smaller; the RLE strategy helped drawings and hurt snapshots.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
 public:
  // Straight-colour rows, top first: RGBA when `alpha`, otherwise RGB with the colours as
  // stored (what the picture shows over black). From Image's layout (RGBA bytes) or from a
  // render surface's (ARGB32 words), both premultiplied.
  static std::vector<uint8_t> straightFromRgba(const uint8_t* rgba, int width, int height,
                                               bool alpha);
  static std::vector<uint8_t> straightFromArgb(const uint32_t* argb, int width, int height,
                                               bool alpha);
  // c * 255 / a rounded to nearest and at most 255, as Image::unpremultiply gives it, through a
  // table of reciprocals instead of a division (exact for every c and a).
  static uint8_t unpremultiplied(uint8_t c, uint8_t a);

  // PNG bytes of straight rows (4 channels with alpha, else 3); empty, with `error` set, when
  // the picture cannot be encoded.
  static std::vector<uint8_t> encode(const std::vector<uint8_t>& straight, int width, int height,
                                     bool alpha, std::string* error);
  // Writes `bytes` through a temporary file of its own and a rename, so a reader never sees
  // half a picture; false, with `error` set, on failure.
  static bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string* error);
};

}  // namespace engine
