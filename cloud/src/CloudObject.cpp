/*
 * Builds a flat JSON object member by member in a cJSON tree that it owns, and prints it compactly
 * on request.
 */
#include "cloud/CloudObject.h"

#include <cjson/cJSON.h>

CloudObject::CloudObject() : json(cJSON_CreateObject()) {}

CloudObject::~CloudObject() {
  cJSON_Delete(json);
}

// Adding appends and never replaces: a key set twice appears twice in the printed text.
void CloudObject::setObject(const char* key, int value) {
  cJSON_AddItemToObject(json, key, cJSON_CreateNumber(value));
}

void CloudObject::setObject(const char* key, std::int64_t value) {
  // A raw number keeps every digit; a double would round values beyond 2^53.
  cJSON_AddItemToObject(json, key, cJSON_CreateRaw(std::to_string(value).c_str()));
}

void CloudObject::setObject(const char* key, const char* value) {
  cJSON_AddItemToObject(json, key, cJSON_CreateString(value));
}

std::string CloudObject::toString() const {
  char* text = cJSON_PrintUnformatted(json);
  std::string out = text ? text : "";
  cJSON_free(text);
  return out;
}
