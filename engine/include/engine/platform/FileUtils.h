#pragma once
// Files and folders: the writable folder, the resource search paths that turn a resource name
// into a full path, and the small set of file operations the app uses.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // The folder the app may write to, always an absolute path ending in "/", and created when
  // it is first handed out, as a device's app folder always exists. Unless set it is
  // $XDG_DATA_HOME/vumbo/, else $HOME/.local/share/vumbo/, else <temp folder>/vumbo/.
  std::string getWritablePath();
  // An empty path goes back to the default; a relative one is made absolute against the
  // current folder.
  void setWritablePath(const std::string& path);

  // Folders searched, in order, for a relative resource name. Relative entries are made
  // absolute against the current folder; every entry ends in "/".
  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // An absolute path comes back unchanged. A relative name gives the first search path in
  // which it exists (the current folder when there are no search paths), or "" when none has it.
  std::string fullPathForFilename(const std::string& filename) const;
  static bool isAbsolutePath(const std::string& path);

  // Relative names are looked up through the search paths.
  bool isFileExist(const std::string& filename) const;
  bool isDirectoryExist(const std::string& dirPath) const;

  // Creates the folder and any missing parents; true when it exists afterwards.
  bool createDirectory(const std::string& dirPath);
  // Removes the folder and everything in it. Refuses (false, log line) an empty or relative path
  // and any path that is the file system root, so a bad argument cannot empty the disk.
  // A symbolic link inside is removed, never followed. Also false when it does not exist.
  bool removeDirectory(const std::string& dirPath);
  // Removes one file (not a folder); false when it does not exist or cannot be removed.
  bool removeFile(const std::string& filePath);
  // Renames `oldName` to `newName`, both inside folder `dirPath`; names must not contain "/".
  bool renameFile(const std::string& dirPath, const std::string& oldName,
                  const std::string& newName);
  bool renameFile(const std::string& oldFullPath, const std::string& newFullPath);

  // Whole file contents; empty when the file is missing or unreadable. Relative names are looked
  // up through the search paths.
  std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;
  // Replaces the file's contents; the folder must exist. Relative paths are refused.
  bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
  bool writeStringToFile(const std::string& data, const std::string& fullPath);
  // Size in bytes, or -1 when it is not a readable regular file.
  int64_t getFileSize(const std::string& filename) const;

  // Fresh state for a test: default writable path, no search paths.
  void resetAll();

 private:
  std::string writablePath_;  // empty until set; the default is worked out on each read
  std::string createdPath_;   // the writable folder last made sure of
  std::vector<std::string> searchPaths_;
};

}  // namespace engine
