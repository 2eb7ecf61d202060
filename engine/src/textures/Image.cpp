#include "engine/textures/Image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "PngErrors.h"
#include "PngWriter.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "render/SaveWorker.h"

namespace engine {

namespace {

// Larger pictures are refused before anything is allocated for them, so that a damaged or
// hostile header (a gallery picture comes from the network) cannot exhaust memory or time. No
// picture of the app comes near either bound: the largest it ships is the 512 x 7768 sheet of
// avatar parts (4.0 million pixels), and the largest it makes or downloads is a page snapshot of
// the visible size, 768 high (2.1 million pixels even on a 32:9 screen); drawings are 768 x 768.
// 4096 x 4096 pixels take 64 MB.
constexpr png_uint_32 kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t{4096} * 4096;
constexpr int kAdam7Passes = 7;

// A read position over bytes owned by the caller; offset never passes size.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Subtracting before comparing avoids an overflow that offset + length could have. With size 100
  // and offset 96, a request for 8 bytes finds 4 left and fails.
  if (reader->size - reader->offset < length) png_error(png, "file is truncated");
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
}

// The header and the transforms that turn every PNG into 8-bit RGBA. Kept free of C++ objects
// with destructors, since libpng leaves through longjmp.
bool readHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
                bool* hasAlpha, bool* interlaced) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  if (uint64_t{png_get_image_width(png, info)} * png_get_image_height(png, info) > kMaxPixels) {
    png_error(png, "picture too large");
  }
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  *hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns;

  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (trns) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !trns) {
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  }
  // Interlaced passes come as they are stored (see readPixels), not merged by libpng, which
  // would need the whole picture allocated before the first row.
  *interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != png_get_image_width(png, info) * 4) {
    png_error(png, "unexpected row layout");
  }
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  return true;
}

bool readRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool readEnd(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, info);
  return true;
}

// Appends `rows` decoded rows of `rowBytes` each. Memory grows only as rows arrive, so a file
// that declares a large picture and holds little of it costs only what it holds.
bool appendRows(png_structp png, size_t rows, size_t rowBytes, std::vector<uint8_t>* out) {
  for (size_t r = 0; r < rows; ++r) {
    out->resize(out->size() + rowBytes);
    if (!readRow(png, out->data() + out->size() - rowBytes)) return false;
  }
  return true;
}

// The same for the rows of one interlaced pass, `passBytes` each: libpng writes a whole picture
// row's width for every one of them, so each goes through `scratch` (one picture row).
bool appendPassRows(png_structp png, size_t rows, size_t passBytes, std::vector<uint8_t>* scratch,
                    std::vector<uint8_t>* out) {
  for (size_t r = 0; r < rows; ++r) {
    if (!readRow(png, scratch->data())) return false;
    out->insert(out->end(), scratch->begin(), scratch->begin() + static_cast<long>(passBytes));
  }
  return true;
}

// The RGBA8888 pixels, rows top first. An interlaced picture's seven passes are read one after
// the other as the file stores them, then put in place once all of them have arrived.
bool readPixels(png_structp png, png_uint_32 width, png_uint_32 height, bool interlaced,
                std::vector<uint8_t>* pixels) {
  const size_t total = size_t{width} * height * 4;
  if (!interlaced) {
    pixels->reserve(total);
    return appendRows(png, height, size_t{width} * 4, pixels);
  }
  std::vector<uint8_t> passes;
  passes.reserve(total);
  std::vector<uint8_t> scratch(size_t{width} * 4);
  for (int p = 0; p < kAdam7Passes; ++p) {
    const size_t cols = PNG_PASS_COLS(width, p);
    const size_t rows = PNG_PASS_ROWS(height, p);
    // libpng skips empty passes.
    if (cols != 0 && rows != 0 && !appendPassRows(png, rows, cols * 4, &scratch, &passes)) {
      return false;
    }
  }
  pixels->resize(total);
  const uint8_t* from = passes.data();
  for (int p = 0; p < kAdam7Passes; ++p) {
    const size_t cols = PNG_PASS_COLS(width, p);
    const size_t rows = PNG_PASS_ROWS(height, p);
    if (cols == 0) continue;
    for (size_t r = 0; r < rows; ++r) {
      const size_t y = PNG_ROW_FROM_PASS_ROW(r, p);
      for (size_t c = 0; c < cols; ++c, from += 4) {
        std::memcpy(pixels->data() + (y * width + PNG_COL_FROM_PASS_COL(c, p)) * 4, from, 4);
      }
    }
  }
  return true;
}

// Rounds c * a / 255 to the nearest integer: c = 255 and a = 128 give (32640 + 127) / 255 = 128.
// An alpha of 255 returns c unchanged.
uint8_t mulAlpha(uint8_t c, uint8_t a) {
  return static_cast<uint8_t>((c * a + 127) / 255);
}

}  // namespace

Color4B Image::premultiply(const Color4B& s) {
  return {mulAlpha(s.r, s.a), mulAlpha(s.g, s.a), mulAlpha(s.b, s.a), s.a};
}

// Undoes premultiply() only approximately, since rounding loses detail: 200 at alpha 128 is stored
// as 100 and comes back as 199. At alpha 0 the colour is gone, and the result is all zero.
Color4B Image::unpremultiply(const Color4B& p) {
  if (p.a == 0) return {0, 0, 0, 0};
  return {PngWriter::unpremultiplied(p.r, p.a), PngWriter::unpremultiplied(p.g, p.a),
          PngWriter::unpremultiplied(p.b, p.a), p.a};
}

bool Image::initWithImageFile(const std::string& path) {
  *this = Image();
  // A picture a render target is still saving under this name is read once it is written.
  render::SaveWorker::instance().waitForFile(path);
  FileUtils* files = FileUtils::getInstance();
  std::string full = files->fullPathForFilename(path);
  std::error_code ec;
  // The error_code overload reports a failed file query as false instead of throwing; directories
  // are refused too.
  if (full.empty() || !std::filesystem::is_regular_file(full, ec)) {
    log("Image: cannot find the picture \"%s\"", path.c_str());
    return false;
  }
  std::vector<uint8_t> data = files->getDataFromFile(full);
  if (data.empty()) {
    log("Image: the picture \"%s\" is empty or unreadable", full.c_str());
    return false;
  }
  return initWithImageData(data.data(), data.size(), full);
}

bool Image::initWithImageData(const uint8_t* data, size_t size, const std::string& what) {
  *this = Image();
  if (data == nullptr || size == 0) {
    log("Image: the picture \"%s\" is empty", what.c_str());
    return false;
  }
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    log("Image: cannot decode \"%s\": not a PNG file", what.c_str());
    return false;
  }
  PngErrorState errors;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    log("Image: cannot decode \"%s\": out of memory", what.c_str());
    return false;
  }
  MemoryReader reader{data, size, 0};
  png_set_read_fn(png, &reader, readFromMemory);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool alpha = false;
  bool interlaced = false;
  bool ok = readHeader(png, info, &width, &height, &alpha, &interlaced);
  std::vector<uint8_t> pixels;
  if (ok) {
    try {
      ok = readPixels(png, width, height, interlaced, &pixels) && readEnd(png, info);
    } catch (const std::bad_alloc&) {
      std::snprintf(errors.message, sizeof errors.message, "picture too large");
      ok = false;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok || width == 0 || height == 0) {
    log("Image: cannot decode \"%s\": %s", what.c_str(),
        errors.message[0] != '\0' ? errors.message : "no picture data");
    return false;
  }
  if (alpha) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
      uint8_t a = pixels[i + 3];
      if (a == 255) continue;
      pixels[i] = mulAlpha(pixels[i], a);
      pixels[i + 1] = mulAlpha(pixels[i + 1], a);
      pixels[i + 2] = mulAlpha(pixels[i + 2], a);
    }
  }
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  hasAlpha_ = alpha;
  pixels_ = std::move(pixels);
  return true;
}

// The caller must supply width * height * 4 bytes, rows without padding. Invalid arguments return
// false without a log line.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
  *this = Image();
  if (rgba == nullptr || width <= 0 || height <= 0 || width > static_cast<int>(kMaxSide) ||
      height > static_cast<int>(kMaxSide)) {
    return false;
  }
  pixels_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
  if (!premultiplied) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
      Color4B p = premultiply({pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]});
      pixels_[i] = p.r;
      pixels_[i + 1] = p.g;
      pixels_[i + 2] = p.b;
    }
  }
  width_ = width;
  height_ = height;
  // Set without scanning the bytes, so fully opaque input is marked as having alpha too.
  hasAlpha_ = true;
  return true;
}

std::vector<uint8_t> Image::takeData() {
  std::vector<uint8_t> pixels = std::move(pixels_);
  *this = Image();
  return pixels;
}

// The colour comes back premultiplied, as stored; coordinates outside the picture give transparent
// black.
Color4B Image::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> Image::encodePng(bool withAlpha) const {
  if (isEmpty()) return {};
  std::string error;
  std::vector<uint8_t> out =
      PngWriter::encode(PngWriter::straightFromRgba(pixels_.data(), width_, height_, withAlpha),
                        width_, height_, withAlpha, &error);
  if (out.empty()) log("Image: %s", error.c_str());
  return out;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
  if (path.empty()) {
    log("Image: cannot save a picture without a file name");
    return false;
  }
  std::vector<uint8_t> png = encodePng(withAlpha);
  // A failed encode has already logged its reason; this line adds the file name. An empty image
  // logs only here.
  if (png.empty()) {
    log("Image: nothing to save to \"%s\"", path.c_str());
    return false;
  }
  std::string error;
  if (!PngWriter::writeFile(path, png, &error)) {
    log("Image: %s", error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
