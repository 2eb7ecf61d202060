/*
 * Plain value holder: copying a user duplicates its profile, roles and documents, and
 * accountLocked stays false until something sets it.
 */
#pragma once
// One user of a user-account answer.

#include <string>
#include <vector>

#include "cloud/CloudUserProfile.h"
#include "cloud/JSONDocument.h"

class CloudUser {
 public:
  std::string userName;
  std::string email;
  std::string password;
  std::string sessionId;
  std::string createdOn;
  std::vector<std::string> roles;
  CloudUserProfile userProfile;
  std::vector<JSONDocument> jsonDocs;
  bool accountLocked = false;
};
