#include "standin/SampleGallery.h"

#include <json/json.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "standin/Database.h"
#include "standin/DocumentQuery.h"
#include "standin/DocumentStore.h"
#include "standin/FileStore.h"

namespace standin {

namespace {

constexpr int kSide = 300;

struct Rgb {
  std::uint8_t r, g, b;
};

// The brush colours of the app's palette, so that the samples look like its drawings.
constexpr Rgb kColours[] = {{255, 214, 71},  {255, 134, 75}, {250, 98, 82},  {135, 214, 71},
                            {62, 218, 183},  {98, 224, 255}, {10, 130, 206}, {173, 105, 220},
                            {255, 140, 181}, {137, 104, 77}};

// Puts the highest byte first, as PNG requires: 300 becomes 00 00 01 2C.
void putBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// A chunk is length, type, data and checksum. The length counts the data alone, while the CRC
// covers type and data. The type must have four characters.
void putChunk(std::string& png, const char* type, const std::string& data) {
  putBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  putBigEndian(png,
               static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                static_cast<uInt>(typed.size()))));
}

// RGBA rows, each behind its filter byte (none), as PNG wants them.
std::string pngOf(const std::vector<std::uint8_t>& rgba) {
  std::string raw;
  raw.reserve(static_cast<std::size_t>(kSide) * (kSide * 4 + 1));
  for (int y = 0; y < kSide; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(&rgba[static_cast<std::size_t>(y) * kSide * 4]),
               kSide * 4);
  }
  // compressBound gives the worst case, so the buffer is large enough; compress2 then writes the
  // real size into packedSize, and the string is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBigEndian(header, kSide);
  putBigEndian(header, kSide);
  // The length 5 is given because the literal holds zero bytes; without it the string would end
  // after two.
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", "");
  return png;
}

// Paints opaque pixels whose centres, hence the 0.5, lie within the radius. It overwrites without
// blending, so later discs cover earlier ones, and pixels outside keep their value.
void disc(std::vector<std::uint8_t>& rgba, double cx, double cy, double radius, Rgb colour) {
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double dx = x + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      if (dx * dx + dy * dy > radius * radius) continue;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
      p[3] = 255;
    }
  }
}

std::tm localOf(std::chrono::system_clock::time_point at) {
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// The week member as the app writes it: the local year x 100 + this week's number.
std::string weekOf(const std::tm& local) {
  // Weeks are counted in sevens from January 1, whatever the weekday: tm_yday starts at 0, so
  // January 10 gives 10 / 7, rounded up to 2, and in 2024 the result is 202402.
  const int week = static_cast<int>(std::ceil((local.tm_yday + 1) / 7.0));
  return std::to_string((local.tm_year + 1900) * 100 + week);
}

// yyMMddHHmm of a local time.
std::int64_t fileDateOf(const std::tm& local) {
  // 14:07 on 5 March 2024 gives 2403051407. That is beyond 32 signed bits, so the large terms are
  // widened before they are multiplied.
  return static_cast<std::int64_t>(local.tm_year % 100) * 100000000 +
         static_cast<std::int64_t>(local.tm_mon + 1) * 1000000 + local.tm_mday * 10000 +
         local.tm_hour * 100 + local.tm_min;
}

}  // namespace

std::string SampleGallery::thumbnail(int index) {
  // All zero means transparent black, so whatever the discs leave uncovered stays see-through.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4, 0);
  const Rgb body = kColours[index % std::size(kColours)];
  // For indexes from 0 up, the radius runs from 90 to 129 and cx from 130 to 170, which keeps the
  // body within the 300-pixel square. Index 1 gives 107 and 159.
  const double size = 90 + (index * 17) % 40;
  const double cx = 150 + ((index * 29) % 41) - 20;
  // The order matters: body first, then the whites of the eyes, then the pupils on top.
  disc(rgba, cx, 170, size, body);
  disc(rgba, cx - size * 0.35, 140, size * 0.22, {255, 255, 255});
  disc(rgba, cx + size * 0.35, 140, size * 0.22, {255, 255, 255});
  disc(rgba, cx - size * 0.32, 145, size * 0.1, {37, 36, 36});
  disc(rgba, cx + size * 0.38, 145, size * 0.1, {37, 36, 36});
  return pngOf(rgba);
}

int SampleGallery::seedIfEmpty(const Installation& installation, const WallClock& clock,
                               const FileUrl& fileUrl) {
  Database db(installation.database.string());
  DocumentStore documents(db, clock);
  FileStore files(db, installation.filesFolder, clock);
  const DocumentQuery everything =
      DocumentQuery::parse(R"([{"key":"fileDate","value":"-1","operator":"$ne"}])");
  if (documents.find("page", "obj", everything).recordCount > 0) return 0;

  const auto now = clock();
  // Every sample is of this week, so that the hearts order shows them however early in the
  // week the folder was made.
  const std::string week = weekOf(localOf(now));
  Database::Transaction transaction(db);
  // Oldest first, as they would have been uploaded: the galleries' newest-first order then
  // opens on the newest sample.
  for (int i = kPictures - 1; i >= 0; --i) {
    // From now back, an hour and a half apart.
    const std::tm local = localOf(now - std::chrono::minutes(90 * i));
    const std::string device = "sample-device-" + std::to_string(i % kDevices + 1);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%y%m%d_%H%M%S", &local);
    const std::string name = device + "_" + stamp + "_" + std::to_string(i) + "_s.png";
    files.upload(name, "IMAGE", "file", thumbnail(i));

    // The members in the order the app's drawing page writes them.
    auto text = [](const std::string& value) { return Json::valueToQuotedString(value.c_str()); };
    const std::string record =
        "{\"userid\":" + text(device) + ",\"filename\":" + text(name) +
        ",\"fileDate\":" + std::to_string(fileDateOf(local)) +
        ",\"heart\":" + std::to_string((i * 7) % 23) +
        ",\"profile1\":" + std::to_string(i % 10 + 1) +
        ",\"profile2\":" + std::to_string((i + 3) % 10 + 1) +
        ",\"profile3\":" + std::to_string((i + 6) % 10 + 1) +
        ",\"profile4\":" + std::to_string(i % 11 + 1) + ",\"week\":" + text(week) +
        ",\"pageIdx\":" + std::to_string(i % 20) +  // free drawings (0) and every story page
        ",\"nation\":" + std::to_string((i * 13) % 100) + ",\"fileurl\":" + text(fileUrl(name)) +
        ",\"award\":" + text(i % 4 == 1 ? std::to_string(i % 10 + 1) : "0") + "}";
    documents.insert("page", "obj", record);
  }
  transaction.commit();
  return kPictures;
}

}  // namespace standin
