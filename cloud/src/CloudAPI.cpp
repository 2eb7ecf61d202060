#include "cloud/CloudAPI.h"

// Nothing in the app signs in a session user or sets a token or default access list, so
// these stay empty for the whole run.
std::string CloudAPI::getLoggedInUser() {
  return {};
}
std::string CloudAPI::getUserSessionId() {
  return {};
}
std::string CloudAPI::getFbAccesToken() {
  return {};
}
std::vector<CloudACL> CloudAPI::getDefaultCloudACL() {
  return {};
}
