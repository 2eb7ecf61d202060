#pragma once
// Lookups on parsed answers (direct members only, exact keys) and the document reader shared
// by the answer classes.

#include <cjson/cJSON.h>

#include <memory>
#include <string>
#include <vector>

class JSONDocument;

using JsonTree = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;
// Parses `text`; null unless the whole text is one JSON value (white space may follow it).
JsonTree parseJson(const std::string& text);

cJSON* jsonChildByKey(const char* key, const cJSON* node);
std::string jsonStringByKey(const char* key, const cJSON* node);
int jsonIntByKey(const char* key, const cJSON* node);
double jsonDoubleByKey(const char* key, const cJSON* node);
std::string jsonFirstKey(const cJSON* node);

// Follows one member per key; null as soon as one is missing.
cJSON* jsonPath(const cJSON* node, std::initializer_list<const char*> keys);
// An array's elements up to the first that is not an object, an object alone, else nothing.
std::vector<cJSON*> itemWalk(const cJSON* node);

// Compact JSON; integers too large for the library's short form keep all their digits.
std::string printCompact(cJSON* node);

// Takes the service's members out of `node` into `doc` and keeps the rest as its jsonDoc.
void buildJsonDocument(cJSON* node, JSONDocument& doc);
