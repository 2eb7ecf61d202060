/*
 * Tests the storage classes directly, without starting the program or sending requests. Each test
 * builds its stores in a temporary folder and then checks both what the calls return and what is
 * left on disk. Refusals arrive as ServiceError exceptions, which expectRefusal() compares by HTTP
 * status and application code.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "standin/DataFolder.h"
#include "standin/Database.h"
#include "standin/FileStore.h"
#include "standin/ServiceError.h"
#include "standin/UserStore.h"

namespace {

using namespace standin;

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t modeOf(const std::filesystem::path& path) {
  // Zeroed first, so a failed stat() gives mode 0 and does not match the expected modes.
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Upper-case digits are rejected too, as the keys must be in lower case.
bool isHex64(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

template <class F>
void expectRefusal(F&& call, int status, int appCode) {
  // A call that returns normally is recorded as a failure. An exception of another type is not
  // caught here and fails the whole test.
  try {
    call();
    ADD_FAILURE() << "no refusal";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.httpStatus(), status);
    EXPECT_EQ(error.appErrorCode(), appCode);
  }
}

TEST(UserStoreTest, CreateAuthenticateAndRefusals) {
  TempFolder folder;
  {
    // The inner block closes the database before its files are read below.
    Database db((folder.path() / "cloud.db").string());
    UserStore users(db, systemWallClock());
    auto created = users.create("device-1", "device-1", "secret-device-1");
    EXPECT_EQ(created.userName, "device-1");
    // The email and password differ from the first user's, so the name alone causes the refusal.
    expectRefusal([&] { users.create("device-1", "x", "other"); }, 400, appcode::kUserExists);
    EXPECT_EQ(users.authenticate("device-1", "secret-device-1").email, "device-1");
    expectRefusal([&] { users.authenticate("device-1", "wrong"); }, 404, appcode::kUserNotFound);
    expectRefusal([&] { users.authenticate("nobody", "secret-device-1"); }, 404,
                  appcode::kUserNotFound);
  }
  // The password is never kept in clear anywhere in the database files.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    // Covers each file in the folder, so side files left by the database are searched as well.
    EXPECT_EQ(readAll(entry.path()).find("secret-device-1"), std::string::npos) << entry.path();
  }
}

TEST(FileStoreTest, NamesThatCouldLeaveTheFolderAreRefused) {
  // The pairs mark the edges: "..a" is an ordinary name while ".." is not, and 255 bytes fit while
  // 256 do not. The name with a zero byte needs its length of 3, or it would end at "a" and be
  // valid.
  const std::vector<std::pair<std::string, bool>> names = {
      {"thumb.png", true}, {"a b-c_d~.png", true},
      {"..a", true},       {std::string(255, 'x'), true},
      {"", false},         {".", false},
      {"..", false},       {"a/b", false},
      {"../up", false},    {"/abs", false},
      {"a\nb", false},     {std::string("a\0b", 3), false},
      {"tab\t", false},    {std::string(256, 'x'), false}};
  TempFolder folder;
  Database db((folder.path() / "cloud.db").string());
  FileStore files(db, folder.path() / "files", systemWallClock());
  for (const auto& [name, valid] : names) {
    EXPECT_EQ(FileStore::validName(name), valid) << name;
    if (!valid) {
      // The name check and upload() must agree, so an invalid name is also tried as a real upload.
      expectRefusal([&] { files.upload(name, "IMAGE", "file", "bytes"); }, 400,
                    appcode::kBadRequest);
    }
  }
  // Nothing was written by the refused uploads.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "files"));
}

TEST(FileStoreTest, UploadServeAndRemove) {
  TempFolder folder;
  Database db((folder.path() / "cloud.db").string());
  FileStore files(db, folder.path() / "files", systemWallClock());
  std::string bytes("\x89PNG\r\n\x1a\n\0rest", 12);
  files.upload("t.png", "IMAGE", "file", bytes);
  // Asserted, not just expected, because the next line dereferences the result.
  ASSERT_TRUE(files.pathOf("t.png"));
  EXPECT_EQ(readAll(*files.pathOf("t.png")), bytes);
  expectRefusal([&] { files.upload("t.png", "IMAGE", "file", "other"); }, 400,
                appcode::kFileExists);
  EXPECT_EQ(readAll(*files.pathOf("t.png")), bytes);
  files.remove("t.png");
  EXPECT_FALSE(files.pathOf("t.png"));
  // The stored record and the file on disk must both go; pathOf() alone would not show a file left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "files" / "t.png"));
  expectRefusal([&] { files.remove("t.png"); }, 404, appcode::kFileNotFound);
}

TEST(DataFolderTest, FirstStartMakesTheInstallationAndLaterStartsReuseIt) {
  TempFolder folder;
  auto data = folder.path() / "data";
  // The folder does not exist yet, so this call creates it along with the keys and certificates.
  Installation first = DataFolder::prepare(data, systemWallClock());
  EXPECT_TRUE(isHex64(first.apiKey));
  EXPECT_TRUE(isHex64(first.secretKey));
  EXPECT_NE(first.apiKey, first.secretKey);
  EXPECT_EQ(modeOf(data), 0700u);
  for (const char* secret : {"ca.key", "server.key", "keys.json"}) {
    EXPECT_EQ(modeOf(data / secret), 0600u) << secret;
  }
  EXPECT_TRUE(std::filesystem::is_directory(data / "files"));
  std::string ca = readAll(first.caFile);
  std::string cert = readAll(first.certFile);
  EXPECT_NE(ca.find("BEGIN CERTIFICATE"), std::string::npos);

  DataFolder::writeClientSettings(first, "127.0.0.1", 4433);
  EXPECT_EQ(modeOf(data / "cloud.json"), 0600u);
  // Compares the exact text, including the order of the members and the final newline.
  EXPECT_EQ(readAll(data / "cloud.json"),
            "{\"host\": \"127.0.0.1\", \"port\": 4433, \"apiKey\": \"" + first.apiKey +
                "\", \"secretKey\": \"" + first.secretKey + "\", \"caFile\": \"" +
                (data / "ca.pem").string() + "\"}\n");

  Installation second = DataFolder::prepare(data, systemWallClock());
  EXPECT_EQ(second.apiKey, first.apiKey);
  EXPECT_EQ(second.secretKey, first.secretKey);
  EXPECT_EQ(readAll(second.caFile), ca);
  // An unchanged certificate shows that it was reused, since a newly made one would differ, as the
  // last check of this test relies on.
  EXPECT_EQ(readAll(second.certFile), cert);

  // A lost server certificate is made again from the same CA.
  std::filesystem::remove(data / "server.pem");
  DataFolder::prepare(data, systemWallClock());
  EXPECT_EQ(readAll(first.caFile), ca);
  EXPECT_NE(readAll(first.certFile), cert);
}

TEST(DataFolderTest, DamagedKeysAreNeverReplacedSilently) {
  TempFolder folder;
  DataFolder::prepare(folder.path(), systemWallClock());
  // One text is cut off, one has the right members but keys of 2 digits instead of 64, and one is
  // valid JSON of the wrong type.
  for (const char* damaged : {"{", "{\"apiKey\": \"12\", \"secretKey\": \"34\"}", "[]"}) {
    // The temporary stream is closed at the end of this statement, so prepare() sees the full
    // text.
    std::ofstream(folder.path() / "keys.json") << damaged;
    EXPECT_THROW(DataFolder::prepare(folder.path(), systemWallClock()), std::runtime_error)
        << damaged;
    // The damaged file must stay as it was, so that a start never swaps in new keys unnoticed.
    EXPECT_EQ(readAll(folder.path() / "keys.json"), damaged);
  }
}

}  // namespace
