/*
 * Creates and authenticates users by posting a small JSON body. Both operations check their
 * arguments, build the body with buildCreateUserBody, and leave signing and sending to postUser,
 * which passes the answer on to a completion.
 */
#include "cloud/UserService.h"

#include <cjson/cJSON.h>

#include "ServiceCall.h"
#include "cloud/ArgumentChecks.h"
#include "cloud/CloudUserResponse.h"

using namespace CloudNetwork;

UserService* UserService::_instance = nullptr;

UserService* UserService::Initialize(std::string apiKey, std::string secretKey) {
  if (!_instance) _instance = new UserService();
  _instance->Init(apiKey, secretKey);
  return _instance;
}

// An empty argument leaves its member out, which lets one builder serve both operations: u1 and pw
// alone give {"cloud":{"user":{"userName":"u1","password":"pw"}}}.
std::string UserService::buildCreateUserBody(const std::string& userName,
                                             const std::string& password, const std::string& email,
                                             const std::string& roles) {
  cJSON* root = cJSON_CreateObject();
  cJSON* cloud = cJSON_AddObjectToObject(root, "cloud");
  cJSON* user = cJSON_AddObjectToObject(cloud, "user");
  if (!userName.empty()) cJSON_AddStringToObject(user, "userName", userName.c_str());
  if (!email.empty()) cJSON_AddStringToObject(user, "email", email.c_str());
  if (!password.empty()) cJSON_AddStringToObject(user, "password", password.c_str());
  if (!roles.empty()) cJSON_AddStringToObject(user, "roles", roles.c_str());
  char* text = cJSON_PrintUnformatted(root);
  std::string out = text ? text : "";
  cJSON_free(text);
  cJSON_Delete(root);
  return out;
}

// Needs a non-null answer whose checks have passed; the completion uses and deletes it, so the
// caller must not touch it afterwards. The resource goes into the address unencoded and must be a
// fixed text. One body string is both signed and sent, which keeps the two equal.
void UserService::postUser(const char* resource, const std::string& body,
                           CloudUserResponse* answer) {
  const std::string timeStamp = utcTimeStamp();
  SigningMap signing;
  populateSignParams(signing, timeStamp);
  signing["body"] = body;
  HeaderList headers = cloudcall::signedHeaders(*this, signing, timeStamp);
  sendPost(cloudcall::address(resource), headers, body, cloudcall::completion(answer));
}

void UserService::CreateUser(const char* userName, const char* password, const char* email,
                             const Callback& callback) {
  auto* answer = cloudcall::open<CloudUserResponse>(callback, [&] {
    checkNotNullOrBlank(userName, "User Name");
    checkNotNullOrBlank(password, "Password");
    checkNotNullOrBlank(email, "Email");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;
  // The checks have to come first because the pointers become std::string here, which is undefined
  // for null. The empty roles argument keeps that member out of the body.
  postUser("user", buildCreateUserBody(userName, password, email, ""), answer);
}

void UserService::Authenticate(const char* userName, const char* password,
                               const Callback& callback) {
  auto* answer = cloudcall::open<CloudUserResponse>(callback, [&] {
    checkNotNullOrBlank(userName, "User Name");
    checkNotNullOrBlank(password, "Password");
    checkCallbackSet(callback, "Callback");
  });
  if (!answer) return;
  // Email and roles are passed empty, so the body holds just the user name and the password.
  postUser("user/authenticate", buildCreateUserBody(userName, password, "", ""), answer);
}
