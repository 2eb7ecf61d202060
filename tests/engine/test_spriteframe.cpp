// Sprite-sheet plists in both key namings, the texture they name, and the cache's removal rules.

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "PngFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine::test {
namespace {

// Both arguments go into the XML as they are, with no escaping, so callers pass finished key and
// value markup. The frames and metadata dicts are written even when their content is empty; a test
// that needs one left out has to write its own text.
std::string plist(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
         frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// An empty texture name leaves the textureFileName key out altogether instead of writing an empty
// string, which is how a sheet that names no picture is made.
std::string meta(int format, const std::string& texture) {
  std::string out = "<key>format</key><integer>" + std::to_string(format) + "</integer>";
  if (!texture.empty()) out += "<key>textureFileName</key><string>" + texture + "</string>";
  return out;
}

// The rect, offset and source texts are passed through unchecked, so tests can feed in malformed
// ones. The sourceColorRect is the same for every frame, whatever its rect, and no test compares
// it.
std::string format2Frame(const std::string& name, const std::string& frame, bool rotated,
                         const std::string& offset, const std::string& source) {
  return "<key>" + name + "</key><dict><key>frame</key><string>" + frame +
         "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
         (rotated ? "<true/>" : "<false/>") + "<key>sourceColorRect</key><string>{{0,0},{1,1}}" +
         "</string><key>sourceSize</key><string>" + source + "</string></dict>";
}

// Takes its arguments in the same order as format2Frame, so one loop can write either form. The
// spriteSize is fixed at {1,1} and disagrees with the rects in use: a reader that took the frame
// size from it instead of from textureRect would fail the 16 x 16 frame below.
std::string format3Frame(const std::string& name, const std::string& rect, bool rotated,
                         const std::string& offset, const std::string& source) {
  return "<key>" + name + "</key><dict><key>aliases</key><array/><key>spriteOffset</key><string>" +
         offset + "</string><key>spriteSize</key><string>{1,1}</string>" +
         "<key>spriteSourceSize</key><string>" + source +
         "</string><key>textureRect</key><string>" + rect + "</string><key>textureRotated</key>" +
         (rotated ? "<true/>" : "<false/>") + "</dict>";
}

// Tests write a picture and a plist under res/, load the plist through the frame cache by its name
// relative to res/, then look at the frames, the loaded mark and the log. Pictures are written
// before the load because a sheet whose texture cannot be found is refused.
class SheetTest : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    FileUtils::getInstance()->addSearchPath(path("res"));
  }
  // A 64 x 32 picture beside the sheets.
  void sheetPicture(const std::string& relative, uint32_t w = 64, uint32_t h = 32) {
    std::vector<uint8_t> lines;
    // A PNG scanline starts with its filter byte, 0 for none, and here one grey byte per pixel
    // follows. A 64 x 32 picture therefore has 32 * 65 = 2080 bytes of scanlines.
    for (uint32_t y = 0; y < h; ++y) {
      lines.push_back(0);
      lines.insert(lines.end(), w, 90);
    }
    writeFile("res/" + relative, makePng({w, h, 8, 0, 0, lines, {}, {}}));
  }
  // Fetched while the fixture object is constructed, which is before SetUp runs.
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
};

// One frame in a form that belongs to neither key naming. The sheet text and the expected values
// both come from it, so the two cannot drift apart.
struct FrameCase {
  const char* name;
  Rect rect;
  bool rotated;
  Vec2 offset;
  Size original;
};

TEST_F(SheetTest, BothKeyNamingsGiveTheSameFrames) {
  // A rotated frame keeps its upright size in the rect: rotated.png is 10 x 20 but covers 20 x 10
  // on the sheet, x from 16 to 36. The trimmed frame starts at x 40, clear of it, and has a source
  // size larger than its rect and a negative, fractional offset.
  const std::vector<FrameCase> expected = {
      {"plain.png", Rect(0, 0, 16, 16), false, Vec2(0, 0), Size(16, 16)},
      {"rotated.png", Rect(16, 0, 10, 20), true, Vec2(0, 0), Size(10, 20)},
      {"trimmed.png", Rect(40, 2, 8, 6), false, Vec2(-1.5f, 2), Size(12, 10)},
  };
  auto sheet = [&](bool f3) {
    std::string body;
    for (const auto& e : expected) {
      // With %g whole numbers carry no decimals, so the trimmed frame gives "{{40,2},{8,6}}" and
      // "{-1.5,2}". The buffers leave ample room for these rows; longer numbers would be cut by
      // snprintf and show up as malformed text.
      char rect[64], off[32], src[32];
      std::snprintf(rect, sizeof rect, "{{%g,%g},{%g,%g}}", e.rect.origin.x, e.rect.origin.y,
                    e.rect.size.width, e.rect.size.height);
      std::snprintf(off, sizeof off, "{%g,%g}", e.offset.x, e.offset.y);
      std::snprintf(src, sizeof src, "{%g,%g}", e.original.width, e.original.height);
      body += f3 ? format3Frame(e.name, rect, e.rotated, off, src)
                 : format2Frame(e.name, rect, e.rotated, off, src);
    }
    return body;
  };
  sheetPicture("sheet/s2.png");
  sheetPicture("sheet/s3.png");
  writeFile("res/sheet/s2.plist", plist(sheet(false), meta(2, "s2.png")));
  writeFile("res/sheet/s3.plist", plist(sheet(true), meta(3, "s3.png")));

  for (const char* file : {"sheet/s2.plist", "sheet/s3.plist"}) {
    SCOPED_TRACE(file);
    // Both sheets use the same three frame names, so frames left from the first would let the
    // second pass its lookups and its count without being read.
    frames->removeSpriteFrames();
    ASSERT_TRUE(frames->addSpriteFramesWithFile(file)) << ::testing::PrintToString(Log::texts());
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(file));
    ASSERT_EQ(frames->getSpriteFrameCount(), expected.size());
    std::string texturePath = path(std::string("res/") + file);
    // Swaps the last five characters, "plist", for "png": res/sheet/s2.plist becomes
    // res/sheet/s2.png. This works because each picture shares its sheet's stem.
    texturePath.replace(texturePath.size() - 5, 5, "png");
    for (const auto& e : expected) {
      SCOPED_TRACE(e.name);
      SpriteFrame* f = frames->getSpriteFrameByName(e.name);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->getRect(), e.rect);
      EXPECT_EQ(f->isRotated(), e.rotated);
      EXPECT_EQ(f->getOffset(), e.offset);
      EXPECT_EQ(f->getOriginalSize(), e.original);
      ASSERT_NE(f->getTexture(), nullptr);
      EXPECT_EQ(f->getTexture()->getPath(), texturePath);
    }
  }
}

TEST_F(SheetTest, TextureIsFoundBesideThePlistNotInTheSearchPath) {
  // A picture of the same name at the search root must not be taken for the sheet's own.
  sheetPicture("page.png", 2, 2);
  // The widths tell the two pictures apart, 64 against 2. The 4 x 4 frame would not even fit the 2
  // x 2 picture, so picking that one should already fail the load.
  sheetPicture("img/page/page.png", 64, 32);
  writeFile(
      "res/img/page/page.plist",
      plist(format2Frame("a.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"), meta(2, "page.png")));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("img/page/page.plist"));
  EXPECT_EQ(frames->getSpriteFrameByName("a.png")->getTexture()->getPixelsWide(), 64);
}

TEST_F(SheetTest, WithoutTextureNameThePlistNameWithPngIsUsed) {
  sheetPicture("sheet/anon.png");
  writeFile("res/sheet/anon.plist",
            plist(format2Frame("x.png", "{{1,1},{4,4}}", false, "{0,0}", "{4,4}"), meta(2, "")));
  // The metadata has no texture name here, so the picture must come from the sheet's own name and
  // folder: sheet/anon.plist leads to sheet/anon.png.
  ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet/anon.plist"));
  EXPECT_EQ(frames->getSpriteFrameByName("x.png")->getTexture()->getPath(),
            path("res/sheet/anon.png"));
}

TEST_F(SheetTest, BadSheetsAddNoFrameAndLog) {
  sheetPicture("bad/pic.png", 64, 32);
  // Stands before the bad frame in the rows that have one. If a sheet were added frame by frame
  // until the first error, this frame would stay behind and the count below would not be zero.
  std::string good = format2Frame("ok.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}");
  struct Row {
    const char* name;
    std::string content;  // empty: no plist file at all
  };
  // The texture is 64 x 32. The plain outside case ends at 60 + 8 = 68, past the width. The
  // rotated 40 x 8 frame would fit upright, but turned it is 40 high, past 32, so it fails only if
  // the check swaps the sides. 1e39 lies beyond the largest float, about 3.4e38.
  std::vector<Row> rows = {
      {"missing plist", ""},
      {"not xml", "this is not a plist"},
      {"no frames dict", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
      {"missing texture", plist(good, meta(2, "nowhere.png"))},
      {"malformed rect",
       plist(good + format2Frame("bad.png", "{{0,0},{4}}", false, "{0,0}", "{4,4}"),
             meta(2, "pic.png"))},
      {"rect with junk",
       plist(good + format2Frame("bad.png", "{{0,0},{4,4x}}", false, "{0,0}", "{4,4}"),
             meta(2, "pic.png"))},
      {"no rect key",
       plist(good + "<key>bad.png</key><dict><key>offset</key><string>{0,0}</string></dict>",
             meta(2, "pic.png"))},
      {"outside the texture",
       plist(good + format2Frame("bad.png", "{{60,0},{8,8}}", false, "{0,0}", "{8,8}"),
             meta(2, "pic.png"))},
      {"rotated outside the texture",
       plist(good + format2Frame("bad.png", "{{0,0},{40,8}}", true, "{0,0}", "{40,8}"),
             meta(2, "pic.png"))},
      {"unknown format", plist(good, meta(0, "pic.png"))},
      // A NaN passes every range check, and a number beyond a float is infinite.
      {"nan in the rect",
       plist(good + format2Frame("bad.png", "{{nan,0},{4,4}}", false, "{0,0}", "{4,4}"),
             meta(2, "pic.png"))},
      {"infinite rect",
       plist(good + format2Frame("bad.png", "{{0,0},{1e39,4}}", false, "{0,0}", "{4,4}"),
             meta(2, "pic.png"))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string file = std::string("bad/") + row.name + ".plist";
    if (!row.content.empty()) writeFile("res/" + file, row.content);
    // Cleared for each row, so the log check at the end cannot be met by a line from an earlier
    // row.
    Log::clear();
    EXPECT_FALSE(frames->addSpriteFramesWithFile(file));
    // The cache is not emptied between rows, so a frame that slipped in would fail the later rows
    // too; look at the first failing row for the cause.
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(file));
    EXPECT_FALSE(Log::texts().empty());
  }
}

TEST_F(SheetTest, AnOffsetOrSourceSizeThatIsNotFiniteReadsAsMissing) {
  // As a malformed one does: no offset, and the source size of the rect.
  sheetPicture("odd/pic.png", 64, 32);
  // The sheet declares format 2 yet holds one frame in each key naming, and both must load. Each
  // bad pair has one finite half, which must not be used alone: {nan,1} gives no offset rather
  // than (0,1), and {1e39,8} gives the rect's 4 x 6 rather than a height of 8.
  writeFile("res/odd/odd.plist",
            plist(format2Frame("a.png", "{{0,0},{4,6}}", false, "{nan,1}", "{1e39,8}") +
                      format3Frame("b.png", "{{8,0},{5,3}}", false, "{2,inf}", "{nan,9}"),
                  meta(2, "pic.png")));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("odd/odd.plist"));
  for (const char* name : {"a.png", "b.png"}) {
    SCOPED_TRACE(name);
    SpriteFrame* frame = frames->getSpriteFrameByName(name);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getOffset(), Vec2::ZERO);
    EXPECT_EQ(frame->getOriginalSize(), frame->getRect().size);
  }
}

TEST_F(SheetTest, UnknownFrameNameGivesNullAndALogLine) {
  Log::clear();
  EXPECT_EQ(frames->getSpriteFrameByName("nope.png"), nullptr);
  EXPECT_TRUE(Log::contains("nope.png"));
}

TEST_F(SheetTest, FramesKeepTheirTextureAfterTheTextureCacheIsEmptied) {
  sheetPicture("keep.png");
  writeFile("res/keep.plist", plist(format2Frame("k.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"),
                                    meta(2, "keep.png")));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("keep.plist"));
  TextureCache::getInstance()->removeUnusedTextures();  // the frame still uses it
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
  // Unlike removeUnusedTextures, this drops textures that are still in use. The frame's own
  // reference keeps the texture alive, so its width can still be read afterwards.
  TextureCache::getInstance()->removeAllTextures();
  SpriteFrame* f = frames->getSpriteFrameByName("k.png");
  ASSERT_NE(f->getTexture(), nullptr);
  EXPECT_EQ(f->getTexture()->getPixelsWide(), 64);
}

TEST_F(SheetTest, ASheetThatLostFramesIsReadAgain) {
  // A page drops unused frames when it leaves; the next visit loads the sheet again and must find
  // all of its frames.
  sheetPicture("anim.png");
  writeFile("res/anim.plist",
            plist(format2Frame("f1.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}") +
                      format2Frame("f2.png", "{{4,0},{4,4}}", false, "{0,0}", "{4,4}"),
                  meta(2, "anim.png")));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("anim.plist"));
  SpriteFrame* kept = frames->getSpriteFrameByName("f1.png");
  // Gives f1.png a holder besides the cache, while f2.png has none. Holding a frame saves that
  // frame alone; the rest of the sheet stays only when a sprite shows its texture, as the next
  // test checks.
  kept->retain();
  frames->removeUnusedSpriteFrames();
  EXPECT_EQ(frames->getSpriteFrameNames(), std::vector<std::string>{"f1.png"});
  // Losing a single frame is enough to clear the loaded mark. If the mark stayed, the next add
  // could take the sheet for complete and f2.png would never come back.
  EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("anim.plist"));

  ASSERT_TRUE(frames->addSpriteFramesWithFile("anim.plist"));
  EXPECT_NE(frames->getSpriteFrameByName("f2.png"), nullptr);
  EXPECT_EQ(frames->getSpriteFrameCount(), 2u);
  EXPECT_EQ(kept->getReferenceCount(), 1u);  // the cache let go of the old one when replacing
  // Gives up the last reference to the replaced frame, so kept must not be used after this line.
  kept->release();
}

TEST_F(SheetTest, ASheetWhoseTextureASpriteShowsKeepsEveryFrame) {
  // A screen sets up, drops the unused frames, and later switches a part sprite to another
  // frame of the same sheet; that frame must still be there.
  sheetPicture("parts.png");
  writeFile("res/parts.plist",
            plist(format2Frame("eye1.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}") +
                      format2Frame("eye2.png", "{{4,0},{4,4}}", false, "{0,0}", "{4,4}") +
                      format2Frame("eye3.png", "{{8,0},{4,4}}", false, "{0,0}", "{4,4}"),
                  meta(2, "parts.png")));
  // A second sheet that no sprite shows. Its frame has to go, which proves that the removal did
  // something and did not simply keep everything.
  sheetPicture("other.png");
  writeFile(
      "res/other.plist",
      plist(format2Frame("o.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"), meta(2, "other.png")));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("parts.plist"));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("other.plist"));
  const std::vector<std::string> parts{"eye1.png", "eye2.png", "eye3.png"};

  struct Row {
    const char* what;
    bool byFrame;  // the sprite shows a frame of the sheet, else the whole sheet picture
  };
  for (const Row& row : {Row{"a frame", true}, Row{"the sheet picture", false}}) {
    SCOPED_TRACE(row.what);
    Sprite* sprite =
        row.byFrame ? Sprite::createWithSpriteFrameName("eye2.png") : Sprite::create("parts.png");
    ASSERT_NE(sprite, nullptr);
    // The retain has to come before the pool is cleared, since the sprite is handed out
    // autoreleased and would be freed with the pool. Clearing also drops temporary references that
    // could make frames look used.
    sprite->retain();
    AutoreleasePool::getInstance()->clear();
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->getSpriteFrameNames(), parts) << "the unshown sheet goes, this one stays";
    // No sprite has shown eye3.png before this in either row, so the switch works only if frames
    // that were not on screen stayed in the cache.
    sprite->setSpriteFrame("eye3.png");
    EXPECT_EQ(sprite->getResourceName(), "eye3.png");

    // Once nothing shows the sheet, its frames go as well.
    sprite->release();
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    // The removal above took both sheets, so they are loaded again to give the next row the same
    // start.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("parts.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("other.plist"));
  }
}

TEST_F(SheetTest, RemovingASheetLeavesFramesAnotherSheetReplaced) {
  sheetPicture("one.png");
  sheetPicture("two.png");
  writeFile("res/one.plist",
            plist(format2Frame("shared.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}") +
                      format2Frame("only1.png", "{{4,0},{4,4}}", false, "{0,0}", "{4,4}"),
                  meta(2, "one.png")));
  // Holds shared.png at another place, (8,8) instead of (0,0), so the rect tells which sheet the
  // surviving frame came from.
  writeFile("res/two.plist",
            plist(format2Frame("shared.png", "{{8,8},{4,4}}", false, "{0,0}", "{4,4}"),
                  meta(2, "two.png")));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("one.plist"));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("two.plist"));
  // Removing every name listed in one.plist would be wrong here: only1.png goes, but shared.png
  // now belongs to two.plist and has to stay.
  frames->removeSpriteFramesFromFile("one.plist");
  EXPECT_EQ(frames->getSpriteFrameNames(), std::vector<std::string>{"shared.png"});
  EXPECT_EQ(frames->getSpriteFrameByName("shared.png")->getRect(), Rect(8, 8, 4, 4));
  // Emptying the cache must also clear the loaded marks; otherwise a later add of two.plist could
  // be skipped while its frames are gone.
  frames->removeSpriteFrames();
  EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
  EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("two.plist"));
}

TEST_F(SheetTest, FrameOfAWholePictureAndItsClone) {
  sheetPicture("whole.png", 5, 7);
  // The rect ends at (4,6), inside the 5 x 7 picture. With no sheet to give a source size, the
  // original size is that of the rect, 3 x 4, and not that of the picture.
  SpriteFrame* f = SpriteFrame::create("whole.png", Rect(1, 2, 3, 4));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getOriginalSize(), Size(3, 4));
  EXPECT_EQ(f->getTexture()->getReferenceCount(), 2u);  // cache and frame
  SpriteFrame* copy = f->clone();
  EXPECT_NE(copy, f);
  EXPECT_TRUE(copy->sameAs(*f));
  EXPECT_EQ(SpriteFrame::create("absent.png", Rect(0, 0, 1, 1)), nullptr);
  // The test retained neither the frame nor its clone, so both end with the pool and must not be
  // used after it is cleared.
  AutoreleasePool::getInstance()->clear();
}

}  // namespace
}  // namespace engine::test
