// Stored settings: defaults, persistence across a restart, atomic flush, corrupt-file recovery
// and the write record.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "PlatformFixture.h"
#include "engine/platform/UserDefault.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using Kind = UserDefault::Write::Kind;

// Tests imitate a restart on the one shared store in two ways. reload drops what is in memory and
// returns to the flushed values; resetAll empties the store, and the next get reads the file
// again. That late read lets a test call resetAll first, put its own file in place, and then ask
// for a value.
class UserDefaultTest : public PlatformFixture {
 protected:
  UserDefault* store = UserDefault::getInstance();
  std::string storeFile() { return writable() + "UserDefault.xml"; }
  // Names of the files in the writable folder, sorted.
  std::vector<std::string> writableFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(writable())) names.push_back(e.path().filename());
    // A directory iterator gives names in no fixed order, so they are sorted before tests compare
    // the list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
  EXPECT_EQ(store->getIntegerForKey("language"), 0);
  EXPECT_FALSE(store->getBoolForKey("login"));
  EXPECT_EQ(store->getStringForKey("deviceID"), "");
  EXPECT_EQ(store->getDoubleForKey("d"), 0.0);
  EXPECT_EQ(store->getFloatForKey("f"), 0.f);
  // With nothing stored, a default from the caller comes back in place of the type's own zero,
  // false or empty value.
  EXPECT_EQ(store->getIntegerForKey("language", 7), 7);
  EXPECT_TRUE(store->getBoolForKey("login", true));
  EXPECT_EQ(store->getStringForKey("deviceID", "x"), "x");
  EXPECT_EQ(store->getDoubleForKey("d", 2.5), 2.5);
  // Reading creates nothing on disk.
  EXPECT_FALSE(fs::exists(storeFile()));
}

// Setting and checking are separate functions because one check runs twice, after reload and again
// after resetAll.
struct PersistCase {
  const char* name;
  std::function<void(UserDefault*)> set;
  std::function<void(UserDefault*)> check;
};

TEST_F(UserDefaultTest, FlushedValuesSurviveARestart) {
  // Chosen to break careless writing: outer spaces, line breaks and a tab that XML parsers may
  // normalise in an attribute, quotes and markup signs, the byte \x01 that XML 1.0 forbids, and
  // multi-byte UTF-8. It serves as a value and as a key. Some cases capture it by reference, so it
  // has to be declared before them and outlive them.
  const std::string awkward =
      "  two\nlines\r\twith \"quotes\" <tags> & \x01 and \xed\x95\x9c\xea\xb8\x80 ";
  const std::vector<PersistCase> cases = {
      {"int", [](UserDefault* s) { s->setIntegerForKey("draw", 42); },
       [](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey("draw"), 42); }},
      {"int extremes",
       [](UserDefault* s) {
         s->setIntegerForKey("min", std::numeric_limits<int>::min());
         s->setIntegerForKey("max", std::numeric_limits<int>::max());
       },
       [](UserDefault* s) {
         EXPECT_EQ(s->getIntegerForKey("min"), std::numeric_limits<int>::min());
         EXPECT_EQ(s->getIntegerForKey("max"), std::numeric_limits<int>::max());
       }},
      {"bool",
       [](UserDefault* s) {
         s->setBoolForKey("login", true);
         s->setBoolForKey("no", false);
       },
       [](UserDefault* s) {
         EXPECT_TRUE(s->getBoolForKey("login"));
         // Asks with true as the default, so a lost key shows up. With the usual default of false,
         // a value that was never stored would pass as well.
         EXPECT_FALSE(s->getBoolForKey("no", true));
       }},
      {"double", [](UserDefault* s) { s->setDoubleForKey("d", 0.1 + 0.2); },
       [](UserDefault* s) { EXPECT_EQ(s->getDoubleForKey("d"), 0.1 + 0.2); }},
      {"float", [](UserDefault* s) { s->setFloatForKey("f", 1.f / 3.f); },
       [](UserDefault* s) { EXPECT_EQ(s->getFloatForKey("f"), 1.f / 3.f); }},
      // Below the normal range, at the ends of the range and beyond it.
      {"double extremes",
       [](UserDefault* s) {
         s->setDoubleForKey("tiny", std::numeric_limits<double>::denorm_min());
         s->setDoubleForKey("subnormal", 5.5e-310);
         s->setDoubleForKey("max", std::numeric_limits<double>::max());
         s->setDoubleForKey("lowest", std::numeric_limits<double>::lowest());
         s->setDoubleForKey("inf", std::numeric_limits<double>::infinity());
       },
       [](UserDefault* s) {
         // The default of 1.0 exposes a reader that gives up on such numbers: strtod may report a
         // range error for a subnormal value even though it returns a usable result.
         EXPECT_EQ(s->getDoubleForKey("tiny", 1.0), std::numeric_limits<double>::denorm_min());
         EXPECT_EQ(s->getDoubleForKey("subnormal", 1.0), 5.5e-310);
         EXPECT_EQ(s->getDoubleForKey("max"), std::numeric_limits<double>::max());
         EXPECT_EQ(s->getDoubleForKey("lowest"), std::numeric_limits<double>::lowest());
         EXPECT_EQ(s->getDoubleForKey("inf"), std::numeric_limits<double>::infinity());
       }},
      {"float extremes",
       [](UserDefault* s) {
         s->setFloatForKey("tiny", std::numeric_limits<float>::denorm_min());
         s->setFloatForKey("max", std::numeric_limits<float>::max());
       },
       [](UserDefault* s) {
         // The same trap for float: falling back to the default would give 1 instead of the
         // smallest subnormal.
         EXPECT_EQ(s->getFloatForKey("tiny", 1.f), std::numeric_limits<float>::denorm_min());
         EXPECT_EQ(s->getFloatForKey("max"), std::numeric_limits<float>::max());
       }},
      {"string", [&](UserDefault* s) { s->setStringForKey("deviceID", awkward); },
       [&](UserDefault* s) { EXPECT_EQ(s->getStringForKey("deviceID"), awkward); }},
      {"empty string", [](UserDefault* s) { s->setStringForKey("e", ""); },
       [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("e", "default"), ""); }},
      {"awkward key", [&](UserDefault* s) { s->setIntegerForKey(awkward, 5); },
       [&](UserDefault* s) { EXPECT_EQ(s->getIntegerForKey(awkward), 5); }},
      {"overwritten",
       [](UserDefault* s) {
         // The second set changes the type as well as the value, so the string must replace the
         // int entry and not stand beside it.
         s->setIntegerForKey("k", 1);
         s->setStringForKey("k", "z");
       },
       [](UserDefault* s) { EXPECT_EQ(s->getStringForKey("k"), "z"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store->resetAll();
    // resetAll alone is not enough for a clean start, because the next access would read the
    // previous case's file back in.
    fs::remove(storeFile());
    c.set(store);
    ASSERT_TRUE(store->flush());
    store->reload();
    c.check(store);
    // A fresh process: nothing in memory, the file read again.
    store->resetAll();
    c.check(store);
  }
}

TEST_F(UserDefaultTest, AKeyOrTextWithANulByteIsRefusedAndTheKeyKeepsItsValue) {
  // The store file cannot carry a NUL byte: a value with one would come back cut short after a
  // restart, so the set is refused with a log line.
  const std::string withNul("Vumbo\0Box", 9);
  store->setStringForKey("name", "Vumbo");
  store->setIntegerForKey("draw", 3);
  Log::clear();
  store->setStringForKey("name", withNul);
  EXPECT_TRUE(Log::contains("NUL"));
  // Cut at the NUL this key would be "draw", and the 9 would overwrite the stored 3. In the same
  // way the next key would turn into "new", which is why both short names are checked below.
  store->setIntegerForKey(std::string("draw\0x", 6), 9);
  store->setStringForKey(std::string("new\0", 4), "text");
  EXPECT_EQ(store->getStringForKey("name"), "Vumbo");
  EXPECT_EQ(store->getIntegerForKey("draw"), 3);
  EXPECT_EQ(store->getStringForKey("new", "none"), "none");
  // The same checks run again from the file, so a refused value can be neither in memory nor
  // written by the flush.
  ASSERT_TRUE(store->flush());
  store->resetAll();
  EXPECT_EQ(store->getStringForKey("name"), "Vumbo");
  EXPECT_EQ(store->getIntegerForKey("draw"), 3);
  EXPECT_EQ(store->getStringForKey("new", "none"), "none");
}

TEST_F(UserDefaultTest, ValuesNotFlushedAreLostOnRestart) {
  store->setIntegerForKey("point", 10);
  ASSERT_TRUE(store->flush());
  store->setIntegerForKey("point", 20);
  store->setBoolForKey("extra", true);
  // Returns to the file as last flushed: point goes back from 20 to 10, and extra, which never
  // reached the file, is gone.
  store->reload();
  EXPECT_EQ(store->getIntegerForKey("point"), 10);
  EXPECT_FALSE(store->getBoolForKey("extra"));
}

TEST_F(UserDefaultTest, FlushLeavesOnlyTheStoreFile) {
  store->setIntegerForKey("a", 1);
  ASSERT_TRUE(store->flush());
  // The second flush has to replace a file that already exists, and neither flush may leave a
  // temporary or backup file in the folder.
  store->setIntegerForKey("a", 2);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(writableFiles(), std::vector<std::string>{"UserDefault.xml"});
  EXPECT_EQ(store->getFilePath(), storeFile());
}

TEST_F(UserDefaultTest, TheStoreIsWellFormedXmlWithOneDeclaration) {
  store->setStringForKey("deviceID", "a<b&\"c\"");
  ASSERT_TRUE(store->flush());
  std::string text = readFile(storeFile());
  // With a start position of 0, rfind can match only at the beginning, so this checks what the
  // text starts with. The next line searches from 1 to find any second declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
  EXPECT_EQ(text.find("<?xml", 1), std::string::npos) << text;
  // The 3 is the two characters of "?>" and one line break, so the element must open the very next
  // line.
  EXPECT_EQ(text.find("<settings"), text.find("?>") + 3) << text;  // the element follows it

  // A store that an older build wrote with two declarations still reads.
  writeFile("writable/UserDefault.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml version=\"1.0\" "
            "encoding=\"utf-8\"?>\n<settings version=\"1\">\n  <value key=\"draw\" "
            "type=\"int\" value=\"7\" />\n</settings>\n");
  // Empties memory so that the get below reads the file just written and not the value flushed
  // earlier.
  store->resetAll();
  EXPECT_EQ(store->getIntegerForKey("draw"), 7);
  // No .corrupt- copy may appear beside the store: the double declaration has to be read as valid,
  // not recovered from.
  EXPECT_EQ(writableFiles(), std::vector<std::string>{"UserDefault.xml"});
}

TEST_F(UserDefaultTest, AFailedFlushKeepsThePreviousFile) {
  store->setIntegerForKey("draw", 1);
  ASSERT_TRUE(store->flush());
  std::string before = readFile(storeFile());
  // Something in the way of the temporary file makes the write fail.
  fs::create_directory(storeFile() + ".tmp");
  // A directory now has the name of the temporary file, so that file cannot be opened for writing
  // and the flush must fail before it touches the real store.
  store->setIntegerForKey("draw", 2);
  Log::clear();
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(Log::texts().empty());
  EXPECT_EQ(readFile(storeFile()), before);
  // The 2 was set in memory only. Reloading shows that the file still gives the value of the last
  // good flush.
  store->reload();
  EXPECT_EQ(store->getIntegerForKey("draw"), 1);
}

TEST_F(UserDefaultTest, ACorruptStoreIsKeptBesideAndTheStoreStartsEmpty) {
  // The last two rows are well-formed XML with the right root, yet a single entry with an unknown
  // type or no value condemns the whole store.
  const std::vector<std::pair<const char*, std::string>> corrupt = {
      {"empty file", ""},
      {"garbage", "\x89PNG not settings at all"},
      {"cut short", "<?xml version=\"1.0\"?><settings version=\"1\"><value key=\"draw\" ty"},
      {"other root",
       "<?xml version=\"1.0\"?><prefs><value key=\"a\" type=\"int\" value=\"1\"/></prefs>"},
      {"unknown type",
       "<settings version=\"1\"><value key=\"a\" type=\"colour\" value=\"red\"/></settings>"},
      {"no value", "<settings version=\"1\"><value key=\"a\" type=\"int\"/></settings>"},
  };
  int n = 0;
  for (const auto& [name, bytes] : corrupt) {
    SCOPED_TRACE(name);
    ++n;
    store->resetAll();
    writeFile("writable/UserDefault.xml", bytes);
    Log::clear();
    // This get triggers the read, and with it the recovery. The default of -1 is a value no row
    // contains, so anything salvaged from the file would show, such as the 1 under the other root.
    EXPECT_EQ(store->getIntegerForKey("a", -1), -1);  // nothing survived, nothing crashed
    // Copies from earlier rows stay in the folder, so the suffix has to grow with each row and no
    // earlier copy may be overwritten.
    std::string kept = storeFile() + ".corrupt-" + std::to_string(n);
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(readFile(kept), bytes);
    // The bad file is moved aside, not copied. Were it left in place, the next start would find it
    // and recover again.
    EXPECT_FALSE(fs::exists(storeFile()));
    EXPECT_TRUE(Log::contains(kept));
    // The store works again afterwards.
    store->setIntegerForKey("a", n);
    ASSERT_TRUE(store->flush());
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("a"), n);
    fs::remove(storeFile());
  }
}

TEST_F(UserDefaultTest, ValuesOfAnotherTypeConvertFromTheirText) {
  store->setIntegerForKey("int", 3);
  store->setBoolForKey("bool", true);
  store->setStringForKey("numeric", "12");
  store->setStringForKey("word", "hello");
  store->setDoubleForKey("double", 2.75);
  EXPECT_TRUE(store->getBoolForKey("int"));
  EXPECT_EQ(store->getIntegerForKey("bool"), 1);
  EXPECT_EQ(store->getIntegerForKey("numeric"), 12);
  // Text that is no number gives the caller's default, while "12" above is read as 12.
  EXPECT_EQ(store->getIntegerForKey("word", -1), -1);
  EXPECT_FALSE(store->getBoolForKey("word"));
  // 2.75 is cut towards zero, not rounded to 3.
  EXPECT_EQ(store->getIntegerForKey("double"), 2);
  EXPECT_EQ(store->getStringForKey("int"), "3");
  EXPECT_EQ(store->getStringForKey("bool"), "true");
}

TEST_F(UserDefaultTest, WriteRecordListsSetsAndFlushesInOrder) {
  store->setIntegerForKey("language", 1);
  store->setBoolForKey("ChinaMarket", false);
  store->flush();
  store->setStringForKey("deviceID", "abc");
  store->setDoubleForKey("d", 0.5);
  store->flush();
  // Values are recorded as text, with false as "false" and 0.5 as "0.5". A flush adds an entry
  // with no key or value and does not clear the record, so the order of sets around each flush can
  // be checked.
  const std::vector<UserDefault::Write> expected = {
      {Kind::Int, "language", "1"}, {Kind::Bool, "ChinaMarket", "false"},
      {Kind::Flush, "", ""},        {Kind::String, "deviceID", "abc"},
      {Kind::Double, "d", "0.5"},   {Kind::Flush, "", ""},
  };
  EXPECT_EQ(store->getWriteRecord(), expected);
  store->clearWriteRecord();
  EXPECT_TRUE(store->getWriteRecord().empty());
}

TEST_F(UserDefaultTest, TheStoreFollowsTheWritablePathAfterAReset) {
  store->setIntegerForKey("a", 1);
  ASSERT_TRUE(store->flush());
  FileUtils::getInstance()->setWritablePath(path("other"));
  // The path is changed first and the store reset afterwards, so the next read looks in the new
  // folder. That folder has no store file, hence 0 and not the 1 flushed to the old one.
  store->resetAll();
  EXPECT_EQ(store->getIntegerForKey("a"), 0);
  EXPECT_EQ(store->getFilePath(), path("other/UserDefault.xml"));
}

}  // namespace
}  // namespace engine::test
