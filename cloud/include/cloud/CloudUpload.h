#pragma once
// One file of a file-store answer; callers read its url.

#include <string>

class CloudUpload {
 public:
  std::string name;
  std::string userName;
  std::string type;
  std::string url;
  std::string tinyUrl;
  std::string description;
  std::string createdOn;
};
