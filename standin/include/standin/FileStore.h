#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "standin/Database.h"
#include "standin/WallClock.h"

namespace standin {

// One stored file's record.
struct FileRecord {
  std::string name;
  std::string type;
  std::string description;
  std::string createdOn;
};

// The file store: uploaded files in one folder, their records in the database. A name is
// used as a file name inside that folder only after validName accepts it.
class FileStore {
 public:
  // Opens the folder and removes the temporary files of uploads that a crash cut short.
  FileStore(Database& db, std::filesystem::path folder, WallClock clock);
  // Reads on `reads`, writes on `writes` (see DocumentStore).
  FileStore(Database& reads, Database& writes, std::filesystem::path folder, WallClock clock);

  // True for 1 to 255 bytes of UTF-8 without "/" and control bytes, other than "." and "..".
  static bool validName(const std::string& name);

  // Stores a new file; a bad name is refused with 400, a taken one with 400 and code 2100.
  FileRecord upload(const std::string& name, const std::string& type,
                    const std::string& description, const std::string& content);

  // Removes a file; an unknown name is refused with 404 and code 2101.
  void remove(const std::string& name);

  // Where a stored file's bytes are, when the store holds it.
  std::optional<std::filesystem::path> pathOf(const std::string& name);

 private:
  void removeLeftovers();

  Database& db_;
  Database& writes_;
  std::filesystem::path folder_;
  WallClock clock_;
};

}  // namespace standin
