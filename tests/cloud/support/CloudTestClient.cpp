/*
 * Readies the scheduler, the connection settings and the keys that the cloud services use against
 * a local test server.
 */
#include "CloudTestClient.h"

#include "cloud/CloudSettings.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"

namespace cloudtest {

const char* const kApiKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const char* const kSecretKey = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

void useServer(int port, const std::string& caFile, const std::string& apiKey,
               const std::string& secretKey) {
  // Installs the frame hook on first use, so that it is in place before a test's first request
  // registers the client's delivery step.
  frames();
  CloudSettings settings;
  settings.host = "127.0.0.1";
  settings.port = port;
  settings.apiKey = apiKey;
  settings.secretKey = secretKey;
  settings.caFile = caFile;
  settings.apply();
  StorageService::Initialize(apiKey, secretKey);
  UserService::Initialize(apiKey, secretKey);
  UploadService::Initialize(apiKey, secretKey);
}

}  // namespace cloudtest
