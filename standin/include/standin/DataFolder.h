#pragma once

#include <filesystem>
#include <string>

#include "standin/WallClock.h"

namespace standin {

// What one installation of the stand-in keeps in its data folder.
struct Installation {
  std::filesystem::path folder;
  std::filesystem::path caFile;       // ca.pem, the CA that clients trust
  std::filesystem::path certFile;     // server.pem, for localhost and 127.0.0.1
  std::filesystem::path keyFile;      // server.key
  std::filesystem::path database;     // cloud.db
  std::filesystem::path filesFolder;  // files/
  std::string apiKey;                 // 64 hex digits
  std::string secretKey;              // 64 hex digits; never logged
};

// The stand-in's data folder: made at first start (CA, server certificate, installation keys),
// reused as it is by later starts.
class DataFolder {
 public:
  // Creates what is missing and loads the rest; throws std::runtime_error when the folder
  // cannot be used (for example a damaged keys.json, which is never silently replaced).
  static Installation prepare(const std::filesystem::path& folder, const WallClock& clock);

  // (Re)writes cloud.json, the settings the app and the tests read, with mode 0600.
  static void writeClientSettings(const Installation& installation, const std::string& host,
                                  int port);
};

}  // namespace standin
