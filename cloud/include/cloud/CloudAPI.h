#pragma once
// Kit-wide request state shared by every service; it starts empty and nothing in the app
// sets it, so it only ever contributes nothing to signing and meta headers.

#include <string>
#include <vector>

#include "cloud/CloudACL.h"

class CloudAPI {
 public:
  static std::string getLoggedInUser();
  static std::string getUserSessionId();
  static std::string getFbAccesToken();
  static std::vector<CloudACL> getDefaultCloudACL();
};
