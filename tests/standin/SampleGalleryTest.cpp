// The sample pictures of a fresh data folder: stored through the file and document stores as an
// upload and an insert are, only into an empty gallery, each a real 300 x 300 picture with a
// record the app reads.

#include <gtest/gtest.h>
#include <json/json.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "standin/DataFolder.h"
#include "standin/Database.h"
#include "standin/DocumentQuery.h"
#include "standin/DocumentStore.h"
#include "standin/FileStore.h"
#include "standin/SampleGallery.h"

namespace {

using namespace standin;

// 15 March 2016, 10:20:30 UTC.
const auto kNow = std::chrono::system_clock::from_time_t(1458037230);
// Returns the same instant at every call, so what the seeding derives from the clock can be
// pinned. kNow is a Tuesday in ISO week 11 of 2016, the "201611" that the first test looks for.
WallClock fixedClock() {
  return [] { return kNow; };
}

// Only the text of the link is compared with a record's fileurl, so nothing has to listen on that
// port.
std::string urlOf(const std::string& name) {
  return "https://127.0.0.1:9/files/" + name;
}

// PNG keeps its numbers high byte first: 00 00 01 2C reads as 256 + 44 = 300. Going through
// unsigned char matters for bytes from 0x80 up, which a signed char would widen with ones over the
// higher bytes. The caller makes sure that at + 3 lies inside bytes.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<unsigned char>(bytes[at + 3]);
}

class SampleGalleryTest : public ::testing::Test {
 protected:
  SampleGalleryTest() : installation_(DataFolder::prepare(folder_.path(), fixedClock())) {}

  // Reads the gallery back in the order find returns it, which the ordering test relies on. The
  // filter takes documents whose fileDate is not -1.
  std::vector<Json::Value> stored() {
    Database db(installation_.database.string());
    DocumentStore store(db, fixedClock());
    std::vector<Json::Value> out;
    for (const StoredDocument& doc :
         store
             .find("page", "obj",
                   DocumentQuery::parse(R"([{"key":"fileDate","value":"-1","operator":"$ne"}])"))
             .documents) {
      Json::Value parsed;
      // jsoncpp throws on text that is not JSON, so a damaged record fails the test instead of
      // being skipped.
      std::istringstream(doc.doc) >> parsed;
      out.push_back(parsed);
    }
    return out;
  }

  // Must stay declared before installation_: members are initialised in this order, and prepare
  // needs the folder's path. It is also destroyed last.
  TempFolder folder_;
  Installation installation_;
};

TEST_F(SampleGalleryTest, AnEmptyGalleryGetsItsPicturesOnce) {
  EXPECT_EQ(SampleGallery::seedIfEmpty(installation_, fixedClock(), urlOf),
            SampleGallery::kPictures);
  const std::vector<Json::Value> records = stored();
  ASSERT_EQ(static_cast<int>(records.size()), SampleGallery::kPictures);
  std::set<std::string> devices;
  std::set<int> pages;
  int awarded = 0;
  int thisWeek = 0;
  for (const Json::Value& r : records) {
    const std::string name = r["filename"].asString();
    devices.insert(r["userid"].asString());
    pages.insert(r["pageIdx"].asInt());
    EXPECT_EQ(r["fileurl"].asString(), urlOf(name));
    EXPECT_TRUE(FileStore::validName(name)) << name;
    EXPECT_TRUE(std::filesystem::exists(installation_.filesFolder / name)) << name;
    // The kind is tested because asInt would turn a null or a bool into a number; a record without
    // the field gives null and fails here.
    EXPECT_TRUE(r["heart"].isInt());
    EXPECT_TRUE(r["fileDate"].isInt64());
    EXPECT_GE(r["nation"].asInt(), 0);
    EXPECT_LE(r["nation"].asInt(), 99);
    EXPECT_GE(r["profile4"].asInt(), 1);
    EXPECT_LE(r["profile4"].asInt(), 11);
    awarded += r["award"].asString() != "0";
    thisWeek += r["week"].asString() == "201611";
  }
  EXPECT_EQ(static_cast<int>(devices.size()), SampleGallery::kDevices);
  EXPECT_EQ(devices.count("this-device"), 0u);
  EXPECT_EQ(pages.size(), 20u) << "free drawings and every story page";
  EXPECT_GT(awarded, 0);
  EXPECT_EQ(thisWeek, SampleGallery::kPictures) << "the hearts order of this week shows them all";
  // A second start, or a folder with pictures of its own, gets none.
  EXPECT_EQ(SampleGallery::seedIfEmpty(installation_, fixedClock(), urlOf), 0);
  EXPECT_EQ(static_cast<int>(stored().size()), SampleGallery::kPictures);
}

TEST_F(SampleGalleryTest, TheSamplesAreSavedOldestFirstAsTheirUploadsWouldBe) {
  ASSERT_EQ(SampleGallery::seedIfEmpty(installation_, fixedClock(), urlOf),
            SampleGallery::kPictures);
  // In saving order: the last one saved, which a newest-first list shows first, is the newest.
  const std::vector<Json::Value> records = stored();
  ASSERT_EQ(static_cast<int>(records.size()), SampleGallery::kPictures);
  // Starts at 1 since each record is compared with the one before it. The comparison is strict, so
  // two samples with the same date fail too.
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_LT(records[i - 1]["fileDate"].asInt64(), records[i]["fileDate"].asInt64()) << i;
  }
}

TEST_F(SampleGalleryTest, AGalleryWithADocumentGetsNoSamples) {
  {
    // The inner braces end this connection before the seeding looks at the gallery. The document
    // carries a fileDate other than -1 so that stored() finds it, and the final count of 1 shows
    // it was kept and nothing was added.
    Database db(installation_.database.string());
    DocumentStore(db, fixedClock())
        .insert("page", "obj", R"({"filename":"mine.png","fileDate":1})");
  }
  EXPECT_EQ(SampleGallery::seedIfEmpty(installation_, fixedClock(), urlOf), 0);
  EXPECT_EQ(stored().size(), 1u);
}

TEST(SampleGalleryPicture, EachIsAWhole300By300RgbaPng) {
  for (int index : {0, 7, 29}) {
    const std::string png = SampleGallery::thumbnail(index);
    // The fixed offsets follow from the PNG layout: 8 signature bytes, then the IHDR chunk with
    // its length at 8, type at 12, width at 16, height at 20, bit depth at 24 and colour type at
    // 25.
    ASSERT_EQ(png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)), 0);
    ASSERT_EQ(png.compare(12, 4, "IHDR"), 0);
    EXPECT_EQ(bigEndian(png, 16), 300u);
    EXPECT_EQ(bigEndian(png, 20), 300u);
    EXPECT_EQ(png[24], 8);  // bits
    EXPECT_EQ(png[25], 6);  // RGBA
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length stands in the four bytes before its type and its data starts four bytes
    // after the type's start. Only the first IDAT is read, so the whole zlib stream has to be in
    // that one chunk.
    const std::uint32_t length = bigEndian(png, idat - 4);
    // Each row is one filter byte and 300 pixels of 4 bytes, 1201 in all. size goes in as the room
    // available and comes back as the bytes written, so a longer picture fails in uncompress and a
    // shorter one in the size check.
    std::string rows(300 * (300 * 4 + 1), '\0');
    uLongf size = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                         reinterpret_cast<const Bytef*>(png.data() + idat + 4), length),
              Z_OK);
    EXPECT_EQ(size, rows.size());
    // A drawing on a clear background: the corner is clear, the middle is not.
    EXPECT_EQ(rows[1 + 3], 0);
    // Row 170, past its filter byte, pixel 150, fourth byte: the alpha. Filters are not undone
    // here, so the byte is the alpha itself only when the row is stored with filter type 0.
    EXPECT_EQ(static_cast<unsigned char>(rows[170 * 1201 + 1 + 150 * 4 + 3]), 255u);
    // The closing chunk has no data: 4 bytes of length, 4 of type, 4 of checksum, which puts its
    // type 8 bytes before the end.
    EXPECT_EQ(png.compare(png.size() - 8, 4, "IEND"), 0);
  }
}

}  // namespace
