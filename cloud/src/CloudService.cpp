/*
 * Turns the keys, session and per-call options held by a service into the parts of a request: the
 * signing map, the meta headers, the base URL and the query text. Optional members that are unset
 * add no entry to either map. Init replaces the keys and drops the service's own Facebook token.
 */
#include "cloud/CloudService.h"

#include <cjson/cJSON.h>

#include "cloud/CloudAPI.h"
#include "cloud/CloudSettings.h"

namespace {

// Prints the tree and then deletes it, so the caller must not touch node afterwards.
std::string printCompact(cJSON* node) {
  char* text = cJSON_PrintUnformatted(node);
  std::string out = text ? text : "";
  cJSON_free(text);
  cJSON_Delete(node);
  return out;
}

}  // namespace

CloudService::CloudService() {
  fbAccessToken.clear();
}

void CloudService::Init(const std::string& newApiKey, const std::string& newSecretKey) {
  apiKey = newApiKey;
  secretKey = newSecretKey;
  fbAccessToken.clear();
}

void CloudService::populateSignParams(SigningMap& signingMap, const std::string& timeStamp) const {
  signingMap["apiKey"] = apiKey;
  signingMap["timeStamp"] = timeStamp;
  signingMap["version"] = "1.0";
  if (!adminKey.empty()) signingMap["adminKey"] = adminKey;
  // The service's own session wins, and the CloudAPI one is asked for only when it is empty.
  // populateMetaHeaderParams picks session and token by the same rule; change both together, or
  // the signed values and the headers will differ.
  const std::string session = !sessionId.empty() ? sessionId : CloudAPI::getUserSessionId();
  if (!session.empty()) signingMap["sessionId"] = session;
  const std::string token = !fbAccessToken.empty() ? fbAccessToken : CloudAPI::getFbAccesToken();
  if (!token.empty()) signingMap["fbAccessToken"] = token;
}

void CloudService::populateMetaHeaderParams(std::map<std::string, std::string>& metaHeaders) const {
  // -1 means unset for max and offset, so an offset of 0 is still sent.
  if (max != -1) metaHeaders["max"] = intToText(max);
  if (offset != -1) metaHeaders["offset"] = intToText(offset);
  if (!adminKey.empty()) metaHeaders["adminKey"] = adminKey;

  const std::vector<CloudACL> acl = !aclList.empty() ? aclList : CloudAPI::getDefaultCloudACL();
  if (!acl.empty()) {
    cJSON* array = cJSON_CreateArray();
    for (const CloudACL& entry : acl) {
      // Each entry becomes an object of its own with the user name as key: u1 with R and u2 with W
      // give [{"u1":"R"},{"u2":"W"}].
      cJSON* item = cJSON_CreateObject();
      cJSON_AddStringToObject(item, entry.userName.c_str(), entry.permission.c_str());
      cJSON_AddItemToArray(array, item);
    }
    metaHeaders["dataCloudACL"] = printCompact(array);
  }
  if (!geoTag.empty()) metaHeaders["geoTag"] = geoTag;
  if (!event.empty()) metaHeaders["event"] = event;
  if (!metaQuery.empty()) metaHeaders["metaQuery"] = metaQuery;
  if (!jsonObject.empty()) metaHeaders["jsonObject"] = jsonObject;
  const std::string loggedIn = CloudAPI::getLoggedInUser();
  if (!loggedIn.empty()) metaHeaders["loggedInUser"] = loggedIn;
  if (!dbName.empty() && !collectionName.empty()) {
    cJSON* credentials = cJSON_CreateObject();
    cJSON_AddStringToObject(credentials, "dbName", dbName.c_str());
    cJSON_AddStringToObject(credentials, "collectionName", collectionName.c_str());
    metaHeaders["dbCredentials"] = printCompact(credentials);
  }
  // These replace entries set above under the same key, while a non-empty session or token set
  // below replaces theirs in turn.
  for (const auto& [key, value] : otherMetaHeaders) metaHeaders[key] = value;
  const std::string session = !sessionId.empty() ? sessionId : CloudAPI::getUserSessionId();
  if (!session.empty()) metaHeaders["sessionId"] = session;
  const std::string token = !fbAccessToken.empty() ? fbAccessToken : CloudAPI::getFbAccesToken();
  if (!token.empty()) metaHeaders["fbAccessToken"] = token;
}

std::string CloudService::getBaseUrl(const std::string& resource) {
  const CloudSettings& settings = CloudSettings::active();
  std::string base = "https://" + settings.host;
  // Port 8443 is appended as ":8443"; 0 or less adds nothing, which leaves HTTPS on its default
  // port.
  if (settings.port > 0) base += ":" + std::to_string(settings.port);
  return base + "/cloud/1.0/" + resource;
}

std::string CloudService::buildQueryString(const std::map<std::string, std::string>& params) {
  std::string query;
  // Pairs come out in key order and the last one ends in "&" too: a=1 and b=2 give "a=1&b=2&".
  for (const auto& [key, value] : params) query += key + "=" + value + "&";
  return query;
}
