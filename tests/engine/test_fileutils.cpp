// Paths and file operations: the writable path's form, resource lookup, the removal guards,
// renames and whole-file reads and writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "PlatformFixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Tests share the one FileUtils object that getInstance() hands out, so a writable path or search
// path set here is kept in that object and not in the test.
class FileUtilsTest : public PlatformFixture {
 protected:
  FileUtils* files = FileUtils::getInstance();
};

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value unsets the variable, while an empty string sets it to empty; the tests rely on
  // the two being different. The old value is copied into a string because the pointer from getenv
  // may stop being valid once setenv or unsetenv changes the environment.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Kept apart from old_, since an empty old_ alone could not tell a variable that was unset
    // from one set to nothing.
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the earlier state, including the state of not being set at all. Guards for the same
  // name must be nested scopes, so that the inner one restores first.
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept and the destructor reads it again, so the name must outlive this
  // object; the tests pass literals.
  const char* name_;
  bool had_;
  std::string old_;
};

TEST_F(FileUtilsTest, WritablePathIsAbsoluteEndsInSlashAndExists) {
  // The working directory belongs to the whole process. It is moved to root_ so that the relative
  // row has a known answer, and moved back at the end. The loop uses EXPECT, not ASSERT, so a
  // failing row still reaches the restoring line.
  fs::path cwd = fs::current_path();
  fs::current_path(root_);
  struct Row {
    std::string set;
    std::string expected;
  };
  // However the folder is written, the result ends in exactly one slash, has its ".." resolved
  // (a/../w4 becomes w4) and is absolute, so a file name can be appended directly.
  const std::vector<Row> rows = {
      {path("w1"), path("w1") + "/"},
      {path("w2") + "/", path("w2") + "/"},
      {path("w3") + "//", path("w3") + "/"},
      {path("a/../w4"), path("w4") + "/"},
      {"relative/w5", path("relative/w5") + "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.set);
    files->setWritablePath(row.set);
    EXPECT_EQ(files->getWritablePath(), row.expected);
    // Nothing in this test creates these folders, so setting or reading the writable path has to
    // do it.
    EXPECT_TRUE(fs::is_directory(row.expected));
  }
  fs::current_path(cwd);
}

TEST_F(FileUtilsTest, DefaultWritablePathComesFromTheEnvironment) {
  struct Row {
    const char* xdg;  // "XDG" stands for a folder of the test's own
    std::string expected;
  };
  // XDG_DATA_HOME counts only when it holds an absolute path. Unset, empty and relative values all
  // fall back to .local/share under HOME.
  const std::vector<Row> rows = {
      {"XDG", path("xdg/vumbo/")},
      {nullptr, path("home/.local/share/vumbo/")},
      {"", path("home/.local/share/vumbo/")},
      {"relative", path("home/.local/share/vumbo/")},
  };
  for (const Row& row : rows) {
    // A null row becomes "" here only to have a string for the trace; the next line passes null
    // again, so the variable is really unset and not just empty.
    std::string xdg =
        row.xdg == nullptr ? "" : (std::string(row.xdg) == "XDG" ? path("xdg") : row.xdg);
    ScopedEnv x("XDG_DATA_HOME", row.xdg == nullptr ? nullptr : xdg.c_str());
    ScopedEnv h("HOME", path("home").c_str());
    SCOPED_TRACE(xdg);
    // An empty path drops the one set before, which brings the default from the environment back.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), row.expected);
  }
  {
    // With neither variable set, the folder for temporary files is the last resort. No
    // setWritablePath("") comes before the check, and the expected answer differs from the last
    // row's, so the default must follow the environment and not a remembered result.
    ScopedEnv x("XDG_DATA_HOME", nullptr);
    ScopedEnv h("HOME", nullptr);
    ScopedEnv t("TMPDIR", path("tmp").c_str());
    fs::create_directories(path("tmp"));
    EXPECT_EQ(files->getWritablePath(), path("tmp/vumbo/"));
  }
}

TEST_F(FileUtilsTest, FullPathForFilenameSearchesInOrder) {
  writeFile("res/first/both.png", "1");
  writeFile("res/second/both.png", "2");
  writeFile("res/second/only2.png", "2");
  writeFile("res/second/img/deep.png", "2");
  // One folder is given without a closing slash and one with it; both must be listed with a single
  // slash.
  files->setSearchPaths({path("res/first"), path("res/second") + "/"});
  EXPECT_EQ(files->getSearchPaths(),
            (std::vector<std::string>{path("res/first/"), path("res/second/")}));
  struct Row {
    std::string name;
    std::string expected;
  };
  // The first folder holding the name wins, so both.png comes from res/first although res/second
  // has it too. An empty name gives an empty result, not the first search folder.
  const std::vector<Row> rows = {
      {"both.png", path("res/first/both.png")},
      {"only2.png", path("res/second/only2.png")},
      {"img/deep.png", path("res/second/img/deep.png")},
      {"missing.png", ""},
      {"", ""},
      {"/abs/not/there.png", "/abs/not/there.png"},  // absolute: unchanged, even when missing
      {path("res/first/both.png"), path("res/first/both.png")},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(files->fullPathForFilename(row.name), row.expected) << row.name;
  }
  files->addSearchPath(path("res/second"), true);
  EXPECT_EQ(files->fullPathForFilename("both.png"), path("res/first/both.png"))
      << "a search path already listed keeps its place";
  // A new path added with true goes to the front. The same name was found in res/first just
  // before, so an answer remembered from then must not survive the change of search paths.
  files->addSearchPath(path("res/third"), true);
  writeFile("res/third/both.png", "3");
  EXPECT_EQ(files->fullPathForFilename("both.png"), path("res/third/both.png"));
}

TEST_F(FileUtilsTest, ExistsTellsFilesFromFolders) {
  writeFile("res/f.txt", "x");
  fs::create_directories(path("res/dir"));
  files->addSearchPath(path("res"));
  struct Row {
    std::string name;
    bool file;
    bool dir;
  };
  // Names are tried both through the search path and as absolute paths. The empty name is neither
  // file nor folder, although joined to a search path it would name an existing folder.
  const std::vector<Row> rows = {
      {"f.txt", true, false},          {path("res/f.txt"), true, false}, {"dir", false, true},
      {path("res/dir/"), false, true}, {"nothing", false, false},        {"", false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(files->isFileExist(row.name), row.file) << row.name;
    EXPECT_EQ(files->isDirectoryExist(row.name), row.dir) << row.name;
  }
}

TEST_F(FileUtilsTest, CreateAndRemoveFoldersRecursively) {
  std::string deep = writable() + "temp/a/b/c";
  ASSERT_TRUE(files->createDirectory(deep));
  EXPECT_TRUE(files->createDirectory(deep)) << "an existing folder is fine";
  // Files at two depths mean the removal has to empty the inner folders before it can delete the
  // outer ones.
  writeFile("writable/temp/a/file.png", "x");
  writeFile("writable/temp/a/b/c/file.png", "x");
  EXPECT_TRUE(files->removeDirectory(writable() + "temp/"));
  EXPECT_FALSE(fs::exists(writable() + "temp"));
  EXPECT_TRUE(fs::is_directory(writable())) << "only what was asked is removed";
  EXPECT_FALSE(files->removeDirectory(writable() + "temp/")) << "already gone";
  // A plain file occupying the name is a failure, unlike the existing folder above, which counts
  // as success.
  writeFile("writable/plain.txt", "x");
  EXPECT_FALSE(files->createDirectory(writable() + "plain.txt"));
}

TEST_F(FileUtilsTest, RemoveDirectoryRefusesPathsThatCouldReachTooFar) {
  fs::path cwd = fs::current_path();
  // From root_ the relative names lead to a real folder with a file in it, so they are refused for
  // their form and not because nothing is there.
  fs::current_path(root_);
  writeFile("relative/keep.txt", "x");
  // Refused are empty and relative paths, spellings of the root, and a path whose ".." parts climb
  // above its starting folder: the first one cancels "a" and the others go on upwards.
  const std::vector<std::string> refused = {
      "",  "relative", "relative/", "./relative",
      "/", "//",       "/..",       path("a/../../../../../../../../..")};
  for (const std::string& p : refused) {
    // Emptied for each path, so that the line found afterwards belongs to this refusal and not to
    // an earlier one.
    Log::clear();
    EXPECT_FALSE(files->removeDirectory(p)) << p;
    EXPECT_FALSE(Log::texts().empty()) << p;
  }
  EXPECT_TRUE(fs::exists(path("relative/keep.txt")));
  fs::current_path(cwd);
}

// A link is met in two ways: as the path to remove, which is refused, and inside a folder being
// removed, where the link goes but its target stays. Walking through either one would delete
// precious.txt.
TEST_F(FileUtilsTest, RemoveDirectoryNeverFollowsLinks) {
  writeFile("outside/precious.txt", "x");
  fs::create_directories(writable() + "temp");
  fs::create_directory_symlink(path("outside"), writable() + "temp/link");
  fs::create_directory_symlink(path("outside"), writable() + "alias");
  EXPECT_FALSE(files->removeDirectory(writable() + "alias")) << "a link is not a folder";
  EXPECT_TRUE(files->removeDirectory(writable() + "temp"));
  EXPECT_TRUE(fs::exists(path("outside/precious.txt")));
}

TEST_F(FileUtilsTest, RemoveFileAndRename) {
  std::string my = writable() + "my/";
  files->createDirectory(my);
  writeFile("writable/my/temp.png", "full");
  writeFile("writable/my/temp_s.png", "thumb");
  // Two forms are used: a folder with two names in it, and two full paths.
  EXPECT_TRUE(files->renameFile(my, "temp.png", "1612011230.png"));
  EXPECT_TRUE(files->renameFile(my + "temp_s.png", my + "1612011230_s.png"));
  EXPECT_EQ(readFile(my + "1612011230.png"), "full");
  EXPECT_EQ(readFile(my + "1612011230_s.png"), "thumb");
  EXPECT_FALSE(fs::exists(my + "temp.png"));
  EXPECT_FALSE(files->renameFile(my, "temp.png", "x.png")) << "nothing to rename";
  // Names are plain file names, so a rename cannot move a file out of its folder.
  EXPECT_FALSE(files->renameFile(my, "1612011230.png", "../escaped.png"));
  // This leads back to the existing file in the same folder and is still refused, so the form of
  // the name decides and not the place it resolves to.
  EXPECT_FALSE(files->renameFile(my, "../my/1612011230.png", "y.png"));
  EXPECT_TRUE(fs::exists(my + "1612011230.png"));

  EXPECT_TRUE(files->removeFile(my + "1612011230.png"));
  EXPECT_FALSE(files->removeFile(my + "1612011230.png"));
  EXPECT_FALSE(files->removeFile(my)) << "a folder is not a file";
  EXPECT_TRUE(fs::is_directory(my));
}

TEST_F(FileUtilsTest, WholeFileReadsAndWrites) {
  std::string file = writable() + "data.bin";
  // The zero bytes would end a C string early, so getting all six values back shows that the
  // length comes from the vector.
  std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 10};
  ASSERT_TRUE(files->writeDataToFile(bytes, file));
  EXPECT_EQ(files->getDataFromFile(file), bytes);
  EXPECT_EQ(files->getFileSize(file), 6);
  // Writing replaces the contents and does not append: reading back gives these seven characters
  // alone, without the six earlier bytes.
  ASSERT_TRUE(files->writeStringToFile("shorter", file));
  EXPECT_EQ(files->getStringFromFile(file), "shorter");
  files->addSearchPath(writable());
  EXPECT_EQ(files->getStringFromFile("data.bin"), "shorter");
  EXPECT_TRUE(files->getDataFromFile("missing.bin").empty());
  EXPECT_TRUE(files->getDataFromFile(writable()).empty()) << "a folder has no contents";
  // Size -1 marks a missing file, which the empty data returned by the reads cannot tell from an
  // empty one.
  EXPECT_EQ(files->getFileSize("missing.bin"), -1);
  // Writing does not create missing folders, and the next line shows that it takes no relative
  // path, although reads find relative names through the search paths.
  EXPECT_FALSE(files->writeStringToFile("x", writable() + "no/folder/file"));
  EXPECT_FALSE(files->writeStringToFile("x", "relative.txt"));
}

}  // namespace
}  // namespace engine::test
