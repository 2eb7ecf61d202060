/*
 * Keeps an error as compact JSON text, built once in the constructor from the message and both
 * codes, so that what() can return a pointer that stays valid as long as the exception itself.
 */
#include "cloud/CloudException.h"

#include <cjson/cJSON.h>

#include <cstdio>

CloudException::CloudException(const std::string& message, int httpErrorCode, int appErrorCode)
    : httpErrorCode(httpErrorCode), appErrorCode(appErrorCode) {
  cJSON* object = cJSON_CreateObject();
  cJSON_AddStringToObject(object, "reason", message.c_str());
  cJSON_AddNumberToObject(object, "httpErrorCode", httpErrorCode);
  cJSON_AddNumberToObject(object, "appErrorCode", appErrorCode);
  char* text = cJSON_PrintUnformatted(object);
  json = text ? text : "";
  cJSON_free(text);
  cJSON_Delete(object);
}

const char* CloudException::what() const noexcept {
  std::printf("\nCloudException : %s\n", json.c_str());
  return json.c_str();
}
