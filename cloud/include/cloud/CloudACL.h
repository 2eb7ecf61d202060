#pragma once
// One access entry of a stored document: a user name and its permission text.

#include <string>

class CloudACL {
 public:
  CloudACL() = default;
  CloudACL(std::string userName, std::string permission)
      : userName(std::move(userName)), permission(std::move(permission)) {}

  void setUserName(const std::string& value) { userName = value; }
  void setPermission(const std::string& value) { permission = value; }
  std::string getUserName() const { return userName; }
  std::string getPermission() const { return permission; }

  std::string userName;
  std::string permission;
};
