#pragma once
// Builds small PNG files byte by byte (stored, uncompressed zlib), so picture tests can cover
// every colour type and depth without depending on the encoder under test.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

namespace png_bytes {

inline uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  put32(out, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32(out, crc32(typed.data(), typed.size()));
}

// zlib stream of stored blocks.
inline std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out{0x78, 0x01};
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(65535, data.size() - pos);
    bool last = pos + n == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), data.begin() + static_cast<long>(pos),
               data.begin() + static_cast<long>(pos + n));
    pos += n;
  } while (pos < data.size());
  uint32_t a = 1, b = 0;
  for (uint8_t c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

}  // namespace png_bytes

// A PNG description: `scanlines` are the filtered rows as the file stores them, each starting
// with its filter byte (0 = none), in pass order for interlaced pictures.
struct PngLayout {
  uint32_t width = 1;
  uint32_t height = 1;
  uint8_t bitDepth = 8;
  uint8_t colorType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  uint8_t interlace = 0;
  std::vector<uint8_t> scanlines;
  std::vector<uint8_t> palette;  // PLTE body: RGB triples
  std::vector<uint8_t> trns;     // tRNS body
};

// The first name of PngLayout, still used by the sprite and menu suites.
using PngSpec = PngLayout;

inline std::vector<uint8_t> makePng(const PngLayout& png) {
  using namespace png_bytes;
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, png.width);
  put32(ihdr, png.height);
  ihdr.insert(ihdr.end(), {png.bitDepth, png.colorType, 0, 0, png.interlace});
  chunk(out, "IHDR", ihdr);
  if (!png.palette.empty()) chunk(out, "PLTE", png.palette);
  if (!png.trns.empty()) chunk(out, "tRNS", png.trns);
  chunk(out, "IDAT", zlibStored(png.scanlines));
  chunk(out, "IEND", {});
  return out;
}

}  // namespace engine::test
