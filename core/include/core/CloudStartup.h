#pragma once
// Starts the cloud client's services from the installation's settings file at launch. The host,
// the API key and the secret key live only in that file; none of them is ever logged.

#include <string>

class CloudStartup {
 public:
  // Reads the settings at `path`, applies host and trust, then initialises the user, upload and
  // storage services in that order with the same keys. Without a usable file the services get
  // empty keys and no host, so every cloud call fails as an answer; one log line says the app
  // runs offline. Answers whether the settings were usable.
  static bool start(const std::string& path);
};
