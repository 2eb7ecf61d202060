#pragma once
// A search condition: a simple condition is a JSON object, a compound one a JSON array. Each
// Query owns its own JSON tree, so parts and compounds can be deleted in any order.

#include <string>

struct cJSON;

class Query {
 public:
  // Takes ownership of `node`: an array becomes jsonArray, anything else jsonObject.
  explicit Query(cJSON* node);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // The text sent as "jsonQuery": an object wrapped in [ ], an array as it is.
  std::string getString() const;

  cJSON* getJsonObject() const { return jsonObject; }
  cJSON* getJsonArray() const { return jsonArray; }

 private:
  cJSON* jsonObject = nullptr;
  cJSON* jsonArray = nullptr;
};
