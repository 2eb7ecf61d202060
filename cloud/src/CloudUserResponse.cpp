/*
 * Reads a user answer into userItems, with profile, roles and attached documents. The base
 * onComplete has to fill body and isSuccess before init looks at them, and notify follows once the
 * items are built. A failed answer fills the error fields instead, and one without a users member
 * is checked for a record count.
 */
#include "cloud/CloudUserResponse.h"

#include "JsonHelpers.h"

void CloudUserResponse::onComplete(void* client, void* response) {
  CloudResponse::onComplete(client, response);
  init();
  notify();
}

void CloudUserResponse::init() {
  if (!isSuccess) {
    buildErrorMessage();
    return;
  }
  const JsonTree root = parseJson(body);
  const cJSON* answer = jsonPath(root.get(), {"cloud", "response"});
  if (!answer) return;
  const cJSON* users = jsonChildByKey("users", answer);
  if (!users) {
    setTotalRecords();
    return;
  }
  for (const cJSON* item : itemWalk(jsonChildByKey("user", users))) {
    CloudUser user;
    user.userName = jsonStringByKey("userName", item);
    user.email = jsonStringByKey("email", item);
    // Both true and the number 1 lock the account here; a missing member or a string such as
    // "true" reads as false.
    user.accountLocked = jsonIntByKey("accountLocked", item) != 0;
    user.sessionId = jsonStringByKey("sessionId", item);
    user.createdOn = jsonStringByKey("createdOn", item);
    user.password = jsonStringByKey("password", item);
    if (const cJSON* profile = jsonChildByKey("profile", item)) {
      CloudUserProfile& p = user.userProfile;
      p.firstName = jsonStringByKey("firstName", profile);
      p.lastName = jsonStringByKey("lastName", profile);
      p.mobile = jsonStringByKey("mobile", profile);
      p.sex = jsonStringByKey("sex", profile);
      p.line1 = jsonStringByKey("line1", profile);
      p.line2 = jsonStringByKey("line2", profile);
      p.city = jsonStringByKey("city", profile);
      p.state = jsonStringByKey("state", profile);
      p.country = jsonStringByKey("country", profile);
      p.pincode = jsonStringByKey("pincode", profile);
      p.homeLandLine = jsonStringByKey("homeLandLine", profile);
      p.officeLandLine = jsonStringByKey("officeLandLine", profile);
      p.dateOfBirth = jsonStringByKey("dateOfBirth", profile);
    }
    const cJSON* role = jsonChildByKey("role", item);
    // One role may come as a plain string and several as an array. Array elements that are not
    // strings are skipped, and any other kind of value leaves roles empty.
    if (cJSON_IsArray(role)) {
      for (const cJSON* element = role->child; element; element = element->next) {
        if (cJSON_IsString(element)) user.roles.emplace_back(element->valuestring);
      }
    } else if (cJSON_IsString(role)) {
      user.roles.emplace_back(role->valuestring);
    }
    // buildJsonDocument takes members out of the tree while reading them, hence the non-const
    // pointer.
    for (cJSON* document : itemWalk(jsonChildByKey("jsonDoc", item))) {
      JSONDocument doc;
      buildJsonDocument(document, doc);
      user.jsonDocs.push_back(std::move(doc));
    }
    userItems.push_back(std::move(user));
  }
}
