/*
 * Owns one cJSON tree, kept as an array or as anything else, and prints a non-null tree as array
 * text either way.
 */
#include "cloud/Query.h"

#include <cjson/cJSON.h>

Query::Query(cJSON* node) {
  if (cJSON_IsArray(node)) {
    jsonArray = node;
  } else {
    jsonObject = node;
  }
}

Query::~Query() {
  cJSON_Delete(jsonObject);
  cJSON_Delete(jsonArray);
}

std::string Query::getString() const {
  cJSON* node = jsonArray ? jsonArray : jsonObject;
  if (!node) return {};
  char* text = cJSON_PrintUnformatted(node);
  std::string out = text ? text : "";
  cJSON_free(text);
  return jsonArray ? out : "[" + out + "]";
}
