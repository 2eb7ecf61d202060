#pragma once
// Client of the cloud service's user accounts. Operations answer once, on the main thread,
// with a CloudUserResponse* passed as void*.

#include <functional>
#include <string>

#include "cloud/CloudService.h"

class UserService : public CloudService {
 public:
  using Callback = std::function<void(void*)>;

  static UserService* Initialize(std::string apiKey, std::string secretKey);
  static UserService* getInstance() { return _instance; }

  void CreateUser(const char* userName, const char* password, const char* email,
                  const Callback& callback);
  void Authenticate(const char* userName, const char* password, const Callback& callback);

  // {"cloud":{"user":{"userName","email","password","roles"}}}, each only when non-empty.
  static std::string buildCreateUserBody(const std::string& userName, const std::string& password,
                                         const std::string& email, const std::string& roles);

 private:
  UserService() = default;
  void postUser(const char* resource, const std::string& body, class CloudUserResponse* answer);
  static UserService* _instance;
};
