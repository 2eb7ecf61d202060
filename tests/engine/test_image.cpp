// PNG decoding of every colour type and depth, the failure paths, and the encoder's round trip.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "PeakMemory.h"
#include "PlatformFixture.h"
#include "PngFixture.h"
#include "engine/textures/Image.h"

namespace engine::test {
namespace {

// One PNG and the picture it must decode to. The layout lists width, height, bit depth, colour
// type, interlacing, scanline bytes, palette and transparency data; each scanline starts with its
// filter byte, 0 for unfiltered.
struct DecodeCase {
  const char* name;
  PngLayout layout;
  std::vector<Color4B> expected;  // premultiplied, row by row
  bool hasAlpha;
};

// A static inside the function is built on the first call, so the suite below does not depend on
// the order in which globals are initialised.
const std::vector<DecodeCase>& decodeCases() {
  // Small samples are stretched to 0..255: in grey4_trns 0x3F holds 3 and 15, so the first pixel
  // is 3 * 255 / 15 = 51 and the second matches the key and turns fully transparent. In palette2
  // the bits 00 01 10 pick entries 0, 1 and 2, and the last two bits are padding. Colours are then
  // multiplied by alpha: in grey_alpha8, 200 * 128 / 255 gives 100.
  static const std::vector<DecodeCase> cases = {
      {"grey1",
       {2, 1, 1, 0, 0, {0, 0b10000000}, {}, {}},
       {{255, 255, 255, 255}, {0, 0, 0, 255}},
       false},
      {"grey4_trns",
       {2, 1, 4, 0, 0, {0, 0x3F}, {}, {0x00, 0x0F}},  // grey 15 is the transparent key
       {{51, 51, 51, 255}, {0, 0, 0, 0}},
       true},
      {"grey8", {1, 1, 8, 0, 0, {0, 0x80}, {}, {}}, {{128, 128, 128, 255}}, false},
      {"grey16", {1, 1, 16, 0, 0, {0, 0x80, 0x80}, {}, {}}, {{128, 128, 128, 255}}, false},
      {"grey_alpha8", {1, 1, 8, 4, 0, {0, 200, 128}, {}, {}}, {{100, 100, 100, 128}}, true},
      {"grey_alpha16",
       {1, 1, 16, 4, 0, {0, 0xFF, 0xFF, 0x80, 0x80}, {}, {}},
       {{128, 128, 128, 128}},
       true},
      {"rgb8",
       {2, 1, 8, 2, 0, {0, 10, 20, 30, 250, 251, 252}, {}, {}},
       {{10, 20, 30, 255}, {250, 251, 252, 255}},
       false},
      {"rgb8_trns",
       {2, 1, 8, 2, 0, {0, 10, 20, 30, 1, 2, 3}, {}, {0, 1, 0, 2, 0, 3}},
       {{10, 20, 30, 255}, {0, 0, 0, 0}},
       true},
      {"rgb16",
       {1, 1, 16, 2, 0, {0, 0x0A, 0x0A, 0x14, 0x14, 0xFF, 0xFF}, {}, {}},
       {{10, 20, 255, 255}},
       false},
      {"rgba8",
       {3, 1, 8, 6, 0, {0, 255, 0, 0, 0, 255, 128, 0, 128, 1, 2, 3, 255}, {}, {}},
       {{0, 0, 0, 0}, {128, 64, 0, 128}, {1, 2, 3, 255}},
       true},
      {"rgba16",
       {1, 1, 16, 6, 0, {0, 0xFF, 0xFF, 0, 0, 0x80, 0x80, 0x80, 0x80}, {}, {}},
       {{128, 0, 64, 128}},
       true},
      {"palette8_trns",
       {2, 1, 8, 3, 0, {0, 0, 1}, {255, 0, 0, 0, 0, 255}, {0x80}},
       {{128, 0, 0, 128}, {0, 0, 255, 255}},
       true},
      {"palette2",
       {3, 1, 2, 3, 0, {0, 0b00011000}, {9, 8, 7, 1, 2, 3, 200, 100, 50}, {}},
       {{9, 8, 7, 255}, {1, 2, 3, 255}, {200, 100, 50, 255}},
       false},
      // Adam7 on 2x2: pass 1 holds (0,0), pass 6 holds (1,0), pass 7 holds the bottom row.
      {"rgb8_interlaced_2x2",
       {2, 2, 8, 2, 1, {0, 1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 4, 4, 4}, {}, {}},
       {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}, {4, 4, 4, 255}},
       false},
      {"two_rows_top_first",
       {1, 2, 8, 0, 0, {0, 10, 0, 20}, {}, {}},
       {{10, 10, 10, 255}, {20, 20, 20, 255}},
       false},
  };
  return cases;
}

class ImageDecode : public PlatformFixture, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(ImageDecode, ExpandsToPremultipliedRgba) {
  const DecodeCase& c = GetParam();
  std::string file = writeFile(std::string("res/") + c.name + ".png", makePng(c.layout));
  Image image;
  // Stops here on failure, since the size and pixel checks below need a decoded picture; the
  // captured log is printed to show why decoding failed.
  ASSERT_TRUE(image.initWithImageFile(file)) << ::testing::PrintToString(Log::texts());
  ASSERT_EQ(image.getWidth(), static_cast<int>(c.layout.width));
  ASSERT_EQ(image.getHeight(), static_cast<int>(c.layout.height));
  EXPECT_EQ(image.hasAlpha(), c.hasAlpha);
  // Four bytes per pixel. Checked before the loop, so getPixel is not asked for pixels the image
  // does not hold.
  ASSERT_EQ(image.getData().size(), c.expected.size() * 4);
  for (size_t i = 0; i < c.expected.size(); ++i) {
    // Turns the running index into a column and a row: at width 2, index 3 is pixel 1,1.
    int x = static_cast<int>(i % c.layout.width);
    int y = static_cast<int>(i / c.layout.width);
    EXPECT_EQ(image.getPixel(x, y), c.expected[i]) << "pixel " << x << "," << y;
  }
}

// The case name becomes part of the test name, so names must be unique and use only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(ColourTypes, ImageDecode, ::testing::ValuesIn(decodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using ImageFailures = PlatformFixture;

TEST_F(ImageFailures, MissingEmptyAndUndecodableFilesFailWithALogLine) {
  std::vector<uint8_t> good = makePng({4, 4, 8, 6, 0, std::vector<uint8_t>(4 * 17, 7), {}, {}});
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> badCrc = good;
  badCrc[good.size() - 20] ^= 0xFF;  // inside the IDAT data, so its CRC no longer matches
  // The 33 bytes are the 8-byte signature and the 25-byte header chunk: length 4, type 4, data 13
  // and checksum 4.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 33);  // signature and header only
  // A header announcing 30000 x 30000 must be refused rather than allocated.
  std::vector<uint8_t> huge = makePng({30000, 30000, 8, 6, 0, {0, 1, 2, 3, 4}, {}, {}});
  struct Row {
    const char* name;
    std::string file;  // empty: the file does not exist
    std::string bytes;
  };
  // The huge row would need 30000 * 30000 * 4 bytes, about 3.6 billion, for its pixels, while its
  // file holds only a few bytes of data.
  std::vector<Row> rows = {
      {"missing", "", ""},
      {"empty", "res/empty.png", ""},
      {"text", "res/text.png", "this is not a picture"},
      {"truncated", "res/truncated.png", std::string(truncated.begin(), truncated.end())},
      {"bad_crc", "res/bad_crc.png", std::string(badCrc.begin(), badCrc.end())},
      {"no_data", "res/no_data.png", std::string(noData.begin(), noData.end())},
      {"huge", "res/huge.png", std::string(huge.begin(), huge.end())},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Emptied per row so that the count below covers this one attempt.
    Log::clear();
    std::string full =
        row.file.empty() ? path("res/nothing_here.png") : writeFile(row.file, row.bytes);
    Image image;
    EXPECT_FALSE(image.initWithImageFile(full));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.getData().size(), 0u);
    std::vector<std::string> lines = Log::texts();
    // One failure gives exactly one line, not one from reading and another from decoding. The
    // check must stop the test, because the next line reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(full), std::string::npos) << lines[0];
  }
}

// The same Image is used twice, so the picture from the first call has to be dropped when the
// second fails.
TEST_F(ImageFailures, AFailedDecodeLeavesNoOldPicture) {
  std::vector<uint8_t> png = makePng({1, 1, 8, 0, 0, {0, 9}, {}, {}});
  Image image;
  ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
  // Three bytes are fewer than the PNG signature has, so the length has to be checked before the
  // signature is compared.
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(image.initWithImageData(junk, sizeof junk));
  EXPECT_TRUE(image.isEmpty());
}

// Adam7, from the PNG format: each pass's first row and column and the steps between them.
struct Adam7Pass {
  uint32_t row, col, rowStep, colStep;
};
constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                 {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

Color4B distinctPixel(uint32_t x, uint32_t y) {
  return {static_cast<uint8_t>(x * 16 + y), static_cast<uint8_t>(200 - x),
          static_cast<uint8_t>(y * 3 + 1), 255};
}

// An opaque RGBA picture whose pixels all differ, its rows stored in pass order when interlaced.
PngLayout distinctPicture(uint32_t w, uint32_t h, bool interlaced) {
  PngLayout png{w, h, 8, 6, static_cast<uint8_t>(interlaced ? 1 : 0), {}, {}, {}};
  auto addRow = [&](uint32_t y, uint32_t col, uint32_t step) {
    png.scanlines.push_back(0);
    for (uint32_t x = col; x < w; x += step) {
      const Color4B c = distinctPixel(x, y);
      png.scanlines.insert(png.scanlines.end(), {c.r, c.g, c.b, c.a});
    }
  };
  if (!interlaced) {
    for (uint32_t y = 0; y < h; ++y) addRow(y, 0, 1);
    return png;
  }
  for (const Adam7Pass& pass : kAdam7) {
    if (pass.col >= w) continue;  // a pass without columns has no rows in the file
    for (uint32_t y = pass.row; y < h; y += pass.rowStep) addRow(y, pass.col, pass.colStep);
  }
  return png;
}

using ImageInterlace = PlatformFixture;

TEST_F(ImageInterlace, EveryPassLandsInPlace) {
  // Sizes where some passes are empty (one column, one row, fewer than five) and where each
  // pass wraps more than once.
  const std::pair<uint32_t, uint32_t> sizes[] = {{9, 9}, {1, 9}, {9, 1}, {3, 5}, {17, 10}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::vector<uint8_t> png = makePng(distinctPicture(w, h, true));
    Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()))
        << ::testing::PrintToString(Log::texts());
    ASSERT_EQ(image.getWidth(), static_cast<int>(w));
    ASSERT_EQ(image.getHeight(), static_cast<int>(h));
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        ASSERT_EQ(image.getPixel(static_cast<int>(x), static_cast<int>(y)), distinctPixel(x, y))
            << "pixel " << x << "," << y;
      }
    }
  }
}

using ImageLimits = PlatformFixture;

// A complete opaque black picture, made by the engine's own encoder.
std::vector<uint8_t> blankPng(int w, int h) {
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4, 0);
  for (size_t i = 3; i < raw.size(); i += 4) raw[i] = 255;
  Image image;
  if (!image.initWithRawData(raw.data(), w, h, true)) return {};
  return image.encodePng(false);
}

TEST_F(ImageLimits, PicturesAreBoundBySideAndByTotalPixels) {
  // At most 16384 pixels a side and 4096 x 4096 in all; every picture here is complete, so only
  // its size can refuse it.
  struct Row {
    int w, h;
    bool accepted;
  };
  const Row rows[] = {
      {16384, 1024, true},   // the longest side and exactly 4096 x 4096 pixels
      {16384, 1025, false},  // one row more
      {4097, 4096, false},   // one column more
      {16385, 1, false},     // a side too long
      {1, 16385, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
    std::vector<uint8_t> png = blankPng(row.w, row.h);
    if (row.w > 16384 || row.h > 16384) {
      png = makePng({static_cast<uint32_t>(row.w), static_cast<uint32_t>(row.h), 8, 0, 0,
                     {0, 0, 0, 0}, {}, {}});  // the encoder makes no such picture
    }
    ASSERT_FALSE(png.empty());
    Log::clear();
    Image image;
    EXPECT_EQ(image.initWithImageData(png.data(), png.size(), "big.png"), row.accepted);
    if (row.accepted) {
      EXPECT_EQ(image.getWidth(), row.w);
      EXPECT_EQ(image.getHeight(), row.h);
      EXPECT_EQ(image.getPixel(row.w - 1, row.h - 1), (Color4B{0, 0, 0, 255}));
    } else {
      EXPECT_TRUE(image.isEmpty());
      EXPECT_TRUE(Log::contains("big.png"));
    }
  }
}

TEST_F(ImageLimits, AFileThatHoldsLittleOfItsPictureCostsLittleMemory) {
  // 4096 x 4096 declared (64 MB of pixels), two rows given: the decoder must not allocate and
  // clear the whole picture before it reads a row.
  const long declared = 4096L * 4096 * 4;
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
    PngLayout layout{4096, 4096, 8, 6, static_cast<uint8_t>(interlaced ? 1 : 0), {}, {}, {}};
    layout.scanlines.assign(2 * (1 + 4096 * 4), 0);
    std::vector<uint8_t> png = makePng(layout);
    bool decoded = true;
    std::optional<long> growth = peakGrowthOf([&] {
      Image image;
      decoded = image.initWithImageData(png.data(), png.size());
      if (decoded) std::abort();  // the file is truncated
    });
    ASSERT_TRUE(growth.has_value()) << "peak memory cannot be measured here";
    // A quarter leaves room for a sanitizer's shadow of the reserved picture (an eighth).
    EXPECT_LT(*growth, declared / 4) << "grew by " << *growth << " bytes";
  }
}

TEST(ImagePremultiply, UnpremultiplyIsTheRoundedQuotientForEveryValue) {
  // The encoder's table of reciprocals must give exactly c * 255 / a, rounded, at most 255;
  // colours above their alpha (from additive blending) included.
  for (int a = 0; a <= 255; ++a) {
    for (int c = 0; c <= 255; ++c) {
      // Adding a / 2 before dividing rounds to the nearest value: colour 64 at alpha 128 gives
      // (16320 + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero, and the cap
      // covers colours above their alpha.
      const int expected = a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a);
      const Color4B got = Image::unpremultiply(
          {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c), 0, static_cast<uint8_t>(a)});
      ASSERT_EQ(got.r, expected) << "alpha " << a << " colour " << c;
      ASSERT_EQ(got.a, a);
    }
  }
}

TEST(ImagePremultiply, UnpremultiplyThenPremultiplyGivesBackEveryStoredValue) {
  // A picture saved with alpha and read back must not drift, whatever the alpha.
  for (int a = 0; a <= 255; ++a) {
    // A premultiplied colour is at most its alpha. The stored value survives because rounding is
    // off by at most half a step, and multiplying by a / 255 never enlarges that: 1 at alpha 2
    // becomes 128, and 128 * 2 / 255 is about 1.
    for (int c = 0; c <= a; ++c) {
      Color4B stored{static_cast<uint8_t>(c), 0, static_cast<uint8_t>(a - c),
                     static_cast<uint8_t>(a)};
      if (a == 0) stored = {0, 0, 0, 0};
      Color4B back = Image::premultiply(Image::unpremultiply(stored));
      ASSERT_EQ(back, stored) << "alpha " << a << " colour " << c;
    }
  }
}

using ImageEncode = PlatformFixture;

TEST_F(ImageEncode, RoundTripKeepsColoursAndAlpha) {
  const std::vector<Color4B> straight = {{255, 0, 0, 255},   {0, 255, 0, 128},
                                         {0, 0, 255, 1},     {12, 34, 56, 0},
                                         {200, 100, 50, 77}, {255, 255, 255, 254}};
  std::vector<uint8_t> raw;
  for (const Color4B& c : straight) raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
  Image source;
  // The last argument says that these bytes are not yet multiplied by alpha, which is why the
  // comparison below premultiplies them.
  ASSERT_TRUE(source.initWithRawData(raw.data(), 3, 2, false));

  std::string file = writable() + "round.png";
  ASSERT_TRUE(source.saveToFile(file, true));
  // The folder may hold only the saved file, so anything else written there earlier in this test
  // would fail the check too.
  for (const auto& entry : std::filesystem::directory_iterator(writable())) {
    EXPECT_EQ(entry.path().filename(), "round.png") << "no temporary file is left behind";
  }
  Image back;
  ASSERT_TRUE(back.initWithImageFile(file));
  ASSERT_EQ(back.getWidth(), 3);
  ASSERT_EQ(back.getHeight(), 2);
  EXPECT_TRUE(back.hasAlpha());
  for (int i = 0; i < 6; ++i) {
    // The comparison uses premultiplied values because colour under alpha 0 is not kept: {12, 34,
    // 56, 0} comes back as four zeros.
    EXPECT_EQ(back.getPixel(i % 3, i / 3), Image::premultiply(straight[static_cast<size_t>(i)]))
        << "pixel " << i;
  }
}

TEST_F(ImageEncode, WithoutAlphaStoresOpaqueColoursAsShown) {
  // Dropping alpha keeps what the picture looks like over black: the premultiplied colour.
  const uint8_t raw[] = {255, 255, 255, 128, 10, 20, 30, 255};
  Image source;
  ASSERT_TRUE(source.initWithRawData(raw, 2, 1, false));
  std::vector<uint8_t> png = source.encodePng(false);
  Image back;
  ASSERT_TRUE(back.initWithImageData(png.data(), png.size()));
  EXPECT_FALSE(back.hasAlpha());
  // White at alpha 128 is stored as 255 * 128 / 255 = 128 and then made opaque. The second pixel
  // was opaque already and keeps its values.
  EXPECT_EQ(back.getPixel(0, 0), (Color4B{128, 128, 128, 255}));
  EXPECT_EQ(back.getPixel(1, 0), (Color4B{10, 20, 30, 255}));
}

TEST_F(ImageEncode, SavingAnEmptyImageOrIntoAMissingFolderFails) {
  Image empty;
  EXPECT_FALSE(empty.saveToFile(writable() + "empty.png"));
  // The refusal must come before a file is created, or an empty one would be left behind.
  EXPECT_FALSE(std::filesystem::exists(writable() + "empty.png"));

  const uint8_t raw[] = {1, 2, 3, 255};
  Image one;
  ASSERT_TRUE(one.initWithRawData(raw, 1, 1, true));
  // Cleared so that the path found below can only come from the failed save.
  Log::clear();
  EXPECT_FALSE(one.saveToFile(writable() + "no/such/folder/x.png"));
  EXPECT_TRUE(Log::contains("no/such/folder/x.png"));
}

}  // namespace
}  // namespace engine::test
