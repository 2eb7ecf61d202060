/*
 * Resolves file names against an ordered list of search folders and wraps the file operations of
 * std::filesystem. Reading and querying go through fullPathForFilename, whereas writing, removing
 * and renaming use the path they are given. Errors come back as false, -1 or an empty result,
 * never as an exception from a filesystem call that takes an error code. Stored folders are made
 * absolute, normalised and slash-terminated, which lets a file name be appended directly.
 */
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string withTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

// Normalises by text alone, without following links: "/a/./b/../c" becomes "/a/c/". If the current
// folder cannot be determined, the path stays relative.
std::string absoluteFolder(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::path(path);
  if (!p.is_absolute()) {
    fs::path abs = fs::absolute(p, ec);
    if (!ec) p = abs;
  }
  return withTrailingSlash(p.lexically_normal().string());
}

// Tries XDG_DATA_HOME, then HOME, then the temporary folder. A relative value in either variable
// is passed over, so the result does not depend on the working directory.
std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
    return absoluteFolder(std::string(xdg) + "/vumbo");
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0' && fs::path(home).is_absolute()) {
    return absoluteFolder(std::string(home) + "/.local/share/vumbo");
  }
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return absoluteFolder((tmp / "vumbo").string());
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

std::string FileUtils::getWritablePath() {
  std::string path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
  // createdPath_ remembers the last folder created successfully, which saves a disk access on
  // later calls. A failure leaves it unchanged, so the next call tries again; the path is returned
  // either way.
  if (path != createdPath_) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
      log("FileUtils: cannot create the writable folder %s: %s", path.c_str(),
          ec.message().c_str());
    } else {
      createdPath_ = path;
    }
  }
  return path;
}

void FileUtils::setWritablePath(const std::string& path) {
  // Empty goes back to the default path. It must not reach absoluteFolder, which would give a real
  // folder.
  writablePath_ = path.empty() ? std::string() : absoluteFolder(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_.clear();
  for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::string folder = absoluteFolder(path.empty() ? "." : path);
  for (const auto& existing : searchPaths_) {
    // Comparing strings is enough because both sides are normalised. A folder already listed keeps
    // its place, even when front is set.
    if (existing == folder) return;
  }
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), folder);
  } else {
    searchPaths_.push_back(folder);
  }
}

bool FileUtils::isAbsolutePath(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return "";
  // Absolute names come back without a check that they exist, so a non-empty result is no proof of
  // a file.
  if (isAbsolutePath(filename)) return filename;
  std::error_code ec;
  if (searchPaths_.empty()) {
    fs::path p = fs::absolute(filename, ec);
    if (!ec && fs::exists(p, ec)) return p.lexically_normal().string();
    return "";
  }
  for (const auto& folder : searchPaths_) {
    std::string candidate = folder + filename;
    // The first hit wins, be it a file or a folder, which is why the callers test the type
    // themselves.
    if (fs::exists(candidate, ec)) return candidate;
  }
  return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  if (full.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(full, ec);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
  std::string full = fullPathForFilename(dirPath);
  if (full.empty()) return false;
  std::error_code ec;
  return fs::is_directory(full, ec);
}

bool FileUtils::createDirectory(const std::string& dirPath) {
  if (dirPath.empty()) return false;
  std::error_code ec;
  fs::create_directories(dirPath, ec);
  if (ec) {
    log("FileUtils: cannot create folder %s: %s", dirPath.c_str(), ec.message().c_str());
    return false;
  }
  return fs::is_directory(dirPath, ec);
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
  if (!isAbsolutePath(dirPath)) {
    log("FileUtils: refusing to remove folder \"%s\": not an absolute path", dirPath.c_str());
    return false;
  }
  // "/a/../" and "//" are the root as well; judge the normalised path.
  fs::path target = fs::path(dirPath).lexically_normal();
  // "/a/b/" normalises with its slash and so has an empty file name; the parent path is then
  // "/a/b". Without this step a trailing slash would make the link test below follow the link.
  if (!target.has_filename()) target = target.parent_path();
  if (target.empty() || target == target.root_path()) {
    log("FileUtils: refusing to remove folder \"%s\": it is the root", dirPath.c_str());
    return false;
  }
  std::error_code ec;
  // A link to a folder is not the folder: only a real folder is emptied.
  if (!fs::is_directory(fs::symlink_status(target, ec))) return false;
  fs::remove_all(target, ec);
  if (ec) {
    log("FileUtils: cannot remove folder %s: %s", dirPath.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

bool FileUtils::removeFile(const std::string& filePath) {
  if (filePath.empty()) return false;
  std::error_code ec;
  // fs::remove would also delete an empty folder, so folders are turned away first. A link to a
  // folder passes, and only the link is removed.
  if (fs::is_directory(fs::symlink_status(filePath, ec))) return false;
  // A file that does not exist gives false without setting an error, so nothing is logged.
  bool removed = fs::remove(filePath, ec);
  if (ec) {
    log("FileUtils: cannot remove file %s: %s", filePath.c_str(), ec.message().c_str());
    return false;
  }
  return removed;
}

bool FileUtils::renameFile(const std::string& dirPath, const std::string& oldName,
                           const std::string& newName) {
  // With no slash in either name, neither can add further folders to dirPath.
  if (oldName.empty() || newName.empty() || oldName.find('/') != std::string::npos ||
      newName.find('/') != std::string::npos) {
    log("FileUtils: rename in %s refused: names must be plain file names", dirPath.c_str());
    return false;
  }
  return renameFile(withTrailingSlash(dirPath) + oldName, withTrailingSlash(dirPath) + newName);
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) {
  if (oldFullPath.empty() || newFullPath.empty()) return false;
  std::error_code ec;
  // As with POSIX rename, an existing file under the new name is replaced.
  fs::rename(oldFullPath, newFullPath, ec);
  if (ec) {
    log("FileUtils: cannot rename %s to %s: %s", oldFullPath.c_str(), newFullPath.c_str(),
        ec.message().c_str());
    return false;
  }
  return true;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  std::vector<uint8_t> data;
  if (full.empty()) return data;
  std::error_code ec;
  // Opening a folder as a stream can succeed on some systems, so the type is tested first.
  if (!fs::is_regular_file(full, ec)) return data;
  std::ifstream in(full, std::ios::binary);
  if (!in) return data;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // Covers both an empty file and a failed tellg, which gives -1. Callers get an empty vector for
  // these as for a missing file.
  if (size <= 0) return data;
  in.seekg(0, std::ios::beg);
  data.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), size);
  // Trims the buffer to the bytes really read, in case the file shrank or the read failed part
  // way.
  data.resize(static_cast<size_t>(in.gcount()));
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::vector<uint8_t> data = getDataFromFile(filename);
  return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
  if (!isAbsolutePath(fullPath)) {
    log("FileUtils: refusing to write \"%s\": not an absolute path", fullPath.c_str());
    return false;
  }
  // Opening already empties an existing file, so its old content is gone even if the write then
  // fails. Missing parent folders are not created.
  std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    log("FileUtils: cannot open %s for writing", fullPath.c_str());
    return false;
  }
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Closing flushes the buffer, and a full disk may show up only then; the stream must be tested
  // after it.
  out.close();
  if (!out) {
    log("FileUtils: cannot write %s", fullPath.c_str());
    return false;
  }
  return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
  return writeDataToFile(std::vector<uint8_t>(data.begin(), data.end()), fullPath);
}

// Gives -1 for anything that is not a readable regular file, which keeps it apart from an empty
// file's 0.
int64_t FileUtils::getFileSize(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  if (full.empty()) return -1;
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) return -1;
  auto size = fs::file_size(full, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

void FileUtils::resetAll() {
  writablePath_.clear();
  // Forgetting the created folder makes the next getWritablePath create it again.
  createdPath_.clear();
  searchPaths_.clear();
}

}  // namespace engine
