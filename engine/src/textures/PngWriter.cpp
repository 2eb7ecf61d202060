/*
 * Converts premultiplied pixels to straight rows, encodes those rows as PNG bytes in memory, and
 * writes bytes to disk under a temporary name before renaming. The three steps are separate calls,
 * each taking the result of the one before. Both pixel layouts share putStraight() and
 * straightRows(), differing only in how a pixel is unpacked. The reciprocal table is filled once
 * and then only read.
 */
#include "PngWriter.h"

#include <png.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "PngErrors.h"

namespace engine {

namespace {

// ceil(2^24 / a): (n * it) >> 24 is n / a for every n below 2^16, which c * 255 + a / 2 is.
const std::array<uint32_t, 256> kReciprocals = [] {
  std::array<uint32_t, 256> r{};
  // Adding a - 1 before dividing rounds up. Entry 0 stays 0, so no division by zero takes place.
  for (uint32_t a = 1; a < 256; ++a) r[a] = ((uint32_t{1} << 24) + a - 1) / a;
  return r;
}();

// Adding a / 2 rounds to nearest: c = 64 and a = 128 give 16384 * 131072 >> 24 = 128. The product
// can reach about 2^40, hence 64 bits. A colour above its alpha, which valid premultiplied data
// does not have, is capped: 200 at alpha 100 would be 510 and becomes 255.
inline uint8_t unpremultiply(uint32_t c, uint32_t a) {
  const uint64_t q = (uint64_t{c * 255 + a / 2} * kReciprocals[a]) >> 24;
  return static_cast<uint8_t>(q > 255 ? 255 : q);
}

// Appends each chunk libpng produces to the vector that encode() registered as the I/O pointer.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Kept free of C++ objects with destructors, since libpng leaves through longjmp.
bool writeRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
               bool withAlpha, png_bytepp rows) {
  // Errors in any call below return here. The structs and row pointers belong to encode(), which
  // frees them on both outcomes.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  // The header fields must be set before png_write_info() writes them; the 3 or 4 channels chosen
  // here must match the rows passed in.
  png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// One straight pixel from premultiplied channels, written at `out`.
inline void putStraight(uint8_t* out, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool alpha) {
  if (alpha) {
    // At alpha 255 the straight and premultiplied colours are equal, so opaque pixels skip the
    // arithmetic.
    if (a != 255) {
      if (a == 0) {
        r = g = b = 0;
      } else {
        r = unpremultiply(r, a);
        g = unpremultiply(g, a);
        b = unpremultiply(b, a);
      }
    }
    out[3] = static_cast<uint8_t>(a);
  }
  out[0] = static_cast<uint8_t>(r);
  out[1] = static_cast<uint8_t>(g);
  out[2] = static_cast<uint8_t>(b);
}

// Every pixel of a width x height picture through `put`, into 4 or 3 channels each.
template <typename Put>
std::vector<uint8_t> straightRows(int width, int height, bool alpha, const Put& put) {
  // Both factors are widened before multiplying, so the count is not limited to the range of int.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> out(count * channels);
  for (size_t i = 0; i < count; ++i) put(i, &out[i * channels], alpha);
  return out;
}

}  // namespace

uint8_t PngWriter::unpremultiplied(uint8_t c, uint8_t a) {
  return a == 0 ? 0 : unpremultiply(c, a);
}

std::vector<uint8_t> PngWriter::straightFromRgba(const uint8_t* rgba, int width, int height,
                                                 bool alpha) {
  return straightRows(width, height, alpha, [rgba](size_t i, uint8_t* out, bool withAlpha) {
    const uint8_t* p = rgba + 4 * i;
    putStraight(out, p[0], p[1], p[2], p[3], withAlpha);
  });
}

std::vector<uint8_t> PngWriter::straightFromArgb(const uint32_t* argb, int width, int height,
                                                 bool alpha) {
  return straightRows(width, height, alpha, [argb](size_t i, uint8_t* out, bool withAlpha) {
    const uint32_t v = argb[i];
    // Shifts take the channels from the word's value, so the result does not depend on byte order:
    // 0x80402010 gives alpha 0x80, red 0x40, green 0x20 and blue 0x10.
    putStraight(out, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, v >> 24, withAlpha);
  });
}

std::vector<uint8_t> PngWriter::encode(const std::vector<uint8_t>& straight, int width, int height,
                                       bool alpha, std::string* error) {
  std::vector<uint8_t> out;
  const size_t rowBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
  // A negative width makes rowBytes meaningless, but the sign tests come first and stop before it
  // is used. Extra bytes beyond the last row are accepted and ignored.
  if (width <= 0 || height <= 0 || straight.size() < rowBytes * static_cast<size_t>(height)) {
    if (error) *error = "cannot encode an empty picture";
    return out;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // libpng only reads the rows; the cast is its C interface.
    rows[static_cast<size_t>(y)] = const_cast<uint8_t*>(straight.data()) + rowBytes * y;
  }
  PngErrorState errors;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    if (error) *error = "cannot encode: out of memory";
    return out;
  }
  // libpng appends straight into out, so out must stay in place until the write struct is
  // destroyed.
  png_set_write_fn(png, &out, writeToVector, flushNothing);
  const bool ok = writeRows(png, info, static_cast<png_uint_32>(width),
                            static_cast<png_uint_32>(height), alpha, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    if (error) {
      // Large enough for the longest text: 47 characters with two ten-digit sizes, plus a message
      // of at most 255 and the terminator.
      char text[320];
      std::snprintf(text, sizeof text, "cannot encode a %dx%d picture: %s", width, height,
                    errors.message);
      *error = text;
    }
    // Chunks written before the error may already be in out; clearing them keeps an empty result
    // the sign of failure.
    out.clear();
  }
  return out;
}

bool PngWriter::writeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                          std::string* error) {
  // Each write has a temporary file of its own, so two writers of one name never mix.
  static std::atomic<uint64_t> serial{0};
  // For "page.png" the first write in the process uses "page.png.tmp0", if no other came before.
  // The file lies beside its target, so the rename stays within one directory.
  const std::string tmp = path + ".tmp" + std::to_string(serial.fetch_add(1));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check has to follow it to notice a full disk. It also
    // covers a failed open.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      if (error) *error = "cannot write \"" + path + "\"";
      return false;
    }
  }
  std::error_code ec;
  // The target changes only here, after a complete write. If the rename fails, the temporary file
  // is removed.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    if (error) *error = "cannot write \"" + path + "\": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace engine
