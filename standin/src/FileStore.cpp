#include "standin/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "standin/ServiceError.h"
#include "standin/Signing.h"
#include "standin/TextChecks.h"

namespace standin {

namespace {

const std::string kTemporaryPrefix = ".upload-";

void checkName(const std::string& name) {
  if (!FileStore::validName(name)) {
    throw ServiceError::badRequest(
        "a file name must have 1 to 255 bytes of UTF-8, no \"/\" and no "
        "control bytes, and may not be \".\" or \"..\"");
  }
}

// Writes the bytes to a fresh file and flushes them to disk; throws on any failure.
void writeFile(const std::filesystem::path& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error(std::string("cannot create a file: ") + std::strerror(errno));
  std::size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error(std::string("cannot write a file: ") + std::strerror(errno));
    }
    written += static_cast<std::size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) throw std::runtime_error("cannot flush a file");
}

}  // namespace

FileStore::FileStore(Database& db, std::filesystem::path folder, WallClock clock)
    : FileStore(db, db, std::move(folder), std::move(clock)) {}

FileStore::FileStore(Database& reads, Database& writes, std::filesystem::path folder,
                     WallClock clock)
    : db_(reads), writes_(writes), folder_(std::move(folder)), clock_(std::move(clock)) {
  std::filesystem::create_directories(folder_);
  removeLeftovers();
}

void FileStore::removeLeftovers() {
  // An upload cut short by a crash leaves its temporary file; a stored file that happens to
  // carry such a name has a record and stays.
  std::vector<std::filesystem::path> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kTemporaryPrefix, 0) != 0) continue;
    Database::Statement stored(db_, "SELECT 1 FROM files WHERE name = ?");
    stored.bind(1, name);
    if (!stored.step()) leftovers.push_back(entry.path());
  }
  for (const auto& path : leftovers) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

bool FileStore::validName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return textcheck::isValidUtf8(name);
}

FileRecord FileStore::upload(const std::string& name, const std::string& type,
                             const std::string& description, const std::string& content) {
  checkName(name);
  FileRecord record{name, type, description, signing::formatServiceTime(clock_())};
  // The bytes go to a temporary name first, before any other write has to wait, so a crash
  // never leaves a half-written file under a stored name; the record commits only once the
  // file is in place.
  std::filesystem::path target = folder_ / name;
  std::filesystem::path temporary = folder_ / (kTemporaryPrefix + signing::randomHex(8));
  try {
    writeFile(temporary, content);
    Database::Transaction transaction(writes_);
    if (writes_.run("INSERT INTO files(name, type, description, created_on) VALUES (?, ?, ?, ?)"
                    " ON CONFLICT(name) DO NOTHING",
                    {name, type, description, record.createdOn}) == 0) {
      throw ServiceError(400, appcode::kFileExists, "Bad Request",
                         "The request parameters are invalid. The file already exists.");
    }
    // Plain rename(2): its error must not carry the paths, whose names hold the device id.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      throw std::runtime_error(std::string("cannot store a file: ") + std::strerror(errno));
    }
    transaction.commit();
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  return record;
}

void FileStore::remove(const std::string& name) {
  checkName(name);
  const std::filesystem::path target = folder_ / name;
  // Inside the write the file moves to a temporary name, which nothing serves and the next
  // start removes; so an upload of the same name that follows in the batch is never hit.
  const std::filesystem::path parked = folder_ / (kTemporaryPrefix + signing::randomHex(8));
  Database::Transaction transaction(writes_);
  if (writes_.run("DELETE FROM files WHERE name = ?", {name}) == 0) {
    throw ServiceError(404, appcode::kFileNotFound, "Not Found",
                       "The request parameters are invalid. The file does not exist.");
  }
  const bool moved = ::rename(target.c_str(), parked.c_str()) == 0;
  try {
    transaction.commit();
  } catch (...) {
    // The record stays, and so does its file.
    if (moved) ::rename(parked.c_str(), target.c_str());
    throw;
  }
  std::error_code ignored;
  if (moved) std::filesystem::remove(parked, ignored);
}

std::optional<std::filesystem::path> FileStore::pathOf(const std::string& name) {
  if (!validName(name)) return std::nullopt;
  Database::Statement find(db_, "SELECT 1 FROM files WHERE name = ?");
  find.bind(1, name);
  if (!find.step()) return std::nullopt;
  return folder_ / name;
}

}  // namespace standin
