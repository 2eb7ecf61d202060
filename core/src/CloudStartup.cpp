/*
 * Starts the cloud client from a settings file and tells whether usable settings were found; when
 * the client is not compiled in, it logs that and returns false.
 */
#include "core/CloudStartup.h"

#include "engine/base/Log.h"

#ifdef VUMBO_HAVE_CLOUD
#include "cloud/CloudSettings.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "cloud/UserService.h"
#endif

bool CloudStartup::start(const std::string& path) {
#ifdef VUMBO_HAVE_CLOUD
  std::optional<CloudSettings> settings;
  if (!path.empty()) settings = CloudSettings::loadFromFile(path);
  // A file that lacks the host or either key counts as no file, so apply() never runs on
  // half-filled settings.
  if (settings &&
      (settings->host.empty() || settings->apiKey.empty() || settings->secretKey.empty())) {
    settings.reset();
  }
  std::string apiKey, secretKey;
  if (settings) {
    settings->apply();
    apiKey = settings->apiKey;
    secretKey = settings->secretKey;
  } else {
    engine::log("cloud: no usable settings file (%s); running offline",
                path.empty() ? "none given" : path.c_str());
  }
  // The services are initialized on the offline path too.
  UserService::Initialize(apiKey, secretKey);
  UploadService::Initialize(apiKey, secretKey);
  StorageService::Initialize(apiKey, secretKey);
  return settings.has_value();
#else
  (void)path;
  engine::log("cloud: the client is not built in; running offline");
  return false;
#endif
}
