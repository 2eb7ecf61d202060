#pragma once
// Where the cloud service lives and how to trust it: the installation's settings file
// (host, port, keys, CA file), read once at start-up and applied before the first request.

#include <optional>
#include <string>

struct CloudSettings {
  std::string host;
  int port = 443;
  std::string apiKey;
  std::string secretKey;
  std::string caFile;  // PEM bundle trusted for the service; empty = the system's store

  // Reads a JSON settings file; nullopt ("not configured") when it is missing or invalid.
  static std::optional<CloudSettings> loadFromFile(const std::string& path);

  // Makes host, port and CA file the address and trust of every later request (main thread).
  void apply() const;
  // The settings last applied (empty host before any).
  static const CloudSettings& active();
};
